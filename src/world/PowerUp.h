#pragma once

#include "world/PowerUpEffect.h"

namespace varnok {

// An effect pickup: the player's touch removes it and applies its effect in the
// same frame, with no sound and no delay.
class PowerUp : public platform::Component {
public:
    platform::AssetRef<PowerUpEffect> powerupEffect;

    void OnTriggerBegin(platform::SceneObject& other) override;
    static void Declare(platform::Declaration<PowerUp>& d);
};

}  // namespace varnok
