#pragma once

#include <string>

#include "platform/core/Declaration.h"
#include "platform/ui/Text.h"

namespace varnok {

// A sign by the way: while the hero stands in its trigger zone, `panel` shows
// with `label` reading `text`, each action placeholder ({Jump}, {Down}, {Shoot},
// {Left}, {Right}) replaced by what is bound to that action on the device the
// player is using; the names follow a change of device or of the bindings while
// he reads. Leaving the zone hides the panel, unless another sign has taken it.
class Sign : public platform::Component {
public:
    std::string text;
    platform::ObjectRef panel;
    platform::ComponentRef<platform::ui::Text> label;

    void OnTriggerBegin(platform::SceneObject& other) override;
    void OnTriggerEnd(platform::SceneObject& other) override;
    void OnFrame() override;
    void OnDisable() override;
    static void Declare(platform::Declaration<Sign>& d);

private:
    void Show();
    void Hide();

    int inside = 0;     // the hero's colliders in the zone
    std::string shown;  // the text as last written, kept to spare allocations
};

}  // namespace varnok
