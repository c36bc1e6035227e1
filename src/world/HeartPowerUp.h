#pragma once

#include "world/SoundPickup.h"

namespace varnok {

// A heart: the player's touch hands health to his hearts.
class HeartPowerUp : public SoundPickup {
public:
    int health = 0;  // handed to HeartSystem.Life

    static void Declare(platform::Declaration<HeartPowerUp>& d);

protected:
    bool Give(platform::SceneObject& player) override;
};

}  // namespace varnok
