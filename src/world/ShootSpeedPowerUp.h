#pragma once

#include "player/Weapons.h"
#include "world/TimedPowerUp.h"

namespace varnok {

// Raises the gun's bullet launch factor (shootSpeed) by speedIncreaseAmount for a while.
class ShootSpeedPowerUp : public TimedPowerUp<Weapons, float> {
public:
    ShootSpeedPowerUp() { amount = 10; }
    static void Declare(platform::Declaration<ShootSpeedPowerUp>& d);

protected:
    void Change(Weapons& target, float by) override {
        target.SetMoveSpeed(by);
    }  // raises shootSpeed
};

}  // namespace varnok
