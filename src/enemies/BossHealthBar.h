#pragma once

#include "platform/core/Declaration.h"
#include "platform/ui/UiRect.h"

namespace varnok {

// The boss's health on the HUD, on the boss's own object beside its
// Boss_Health_Script: `bar` shows from the moment the fight begins (the boss
// notices the hero, or takes a hit) until he is beaten, and `fill` stretches
// across its parent by the share of health left.
class BossHealthBar : public platform::Component {
public:
    platform::ObjectRef bar;
    platform::ComponentRef<platform::ui::UiRect> fill;

    void OnStart() override;
    void OnFrame() override;
    static void Declare(platform::Declaration<BossHealthBar>& d);

private:
    bool fighting = false;  // the fight has begun; it stays begun
};

}  // namespace varnok
