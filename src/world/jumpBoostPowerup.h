#pragma once

#include "player/PlayerMovement.h"
#include "world/TimedPowerUp.h"

namespace varnok {

// Gives the player jumpBoostAmount more air jumps for a while.
class jumpBoostPowerup : public TimedPowerUp<PlayerMovement, int> {
public:
    jumpBoostPowerup() { amount = 2; }
    static void Declare(platform::Declaration<jumpBoostPowerup>& d);

protected:
    void Change(PlayerMovement& target, int by) override { target.SetJumpBoost(by); }
};

}  // namespace varnok
