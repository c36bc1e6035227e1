#pragma once

#include <string>

#include "platform/core/Declaration.h"
#include "platform/core/Sequence.h"
#include "platform/ui/Text.h"

namespace varnok {

// The short sign that a link opened: a label shown for a few seconds of real
// time (menus may be paused) with what became of the last link followed.
class LinkToast : public platform::Component {
public:
    platform::ObjectRef box;                           // shown while the toast is up
    platform::ComponentRef<platform::ui::Text> label;  // under the box
    float seconds = 2.5f;                              // real seconds on screen

    // Opens the address (an empty one opens nothing and shows nothing) and tells
    // the player on the scene's toast, if it has one, where it went.
    static void Open(platform::Component& from, const std::string& address);
    void Show(const std::string& text);

    void OnStart() override;
    static void Declare(platform::Declaration<LinkToast>& d);

private:
    platform::Sequence HideLater(int shown);
    int shown_ = 0;  // counts the toasts, so only the last one's wait hides the box
};

}  // namespace varnok
