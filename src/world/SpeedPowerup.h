#pragma once

#include "player/PlayerMovement.h"
#include "world/TimedPowerUp.h"

namespace varnok {

// Adds speedIncreaseAmount to the player's shared speed stat for a while.
class SpeedPowerup : public TimedPowerUp<PlayerMovement, float> {
public:
    SpeedPowerup() { amount = 10; }
    static void Declare(platform::Declaration<SpeedPowerup>& d);

protected:
    void Change(PlayerMovement& target, float by) override { target.SetMoveSpeed(by); }
};

}  // namespace varnok
