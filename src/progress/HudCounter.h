#pragma once

#include <string>

#include "platform/core/Declaration.h"
#include "platform/ui/Text.h"

namespace varnok {

// A HUD number that shows a class-wide copy of a stored count: the copy is
// loaded from the store when the counter is created, and the label on the
// counter's own object is rewritten every frame.
class HudCounter : public platform::Component {
public:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    int Count() const { return copy_; }
    // The count as this counter was created (as its level began): Count() less it
    // is what this visit gained.
    int Loaded() const { return loaded_; }

protected:
    HudCounter(int& copy, const char* key, const char* prefix)
        : copy_(copy), key_(key), prefix_(prefix) {}

    platform::ComponentRef<platform::ui::Text> label;

private:
    int& copy_;
    const char* key_;
    const char* prefix_;
    int loaded_ = 0;
};

}  // namespace varnok
