#pragma once

#include <string>

#include "platform/core/Declaration.h"
#include "platform/ui/Text.h"

namespace varnok {

// A sign by the way: while the hero stands in its trigger zone, `panel` shows
// with `label` reading `text`, each action placeholder ({Jump}, {Down}, {Shoot},
// {Left}, {Right}) replaced by what is bound to that action on the device the
// player is using; the names follow a change of device or of the bindings while
// he reads. The panel stays `lingerSeconds` of game time after he leaves the
// zone (a runner passes a sign in a moment), then goes, unless another sign has
// taken it or he came back.
class Sign : public platform::Component {
public:
    std::string text;
    platform::ObjectRef panel;
    platform::ComponentRef<platform::ui::Text> label;
    float lingerSeconds = 2.5f;

    void OnTriggerBegin(platform::SceneObject& other) override;
    void OnTriggerEnd(platform::SceneObject& other) override;
    void OnFrame() override;
    void OnDisable() override;
    static void Declare(platform::Declaration<Sign>& d);

private:
    void Show();
    void Hide();
    platform::Sequence HideLater(int leave);

    int inside = 0;          // the hero's colliders in the zone
    bool lingering = false;  // the panel is up after he left
    int leaves = 0;          // counts his leaving, so only the last one's wait hides
    std::string shown;       // the text as last written, kept to spare allocations
};

}  // namespace varnok
