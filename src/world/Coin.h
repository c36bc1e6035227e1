#pragma once

#include "world/SoundPickup.h"

namespace varnok {

// A coin: the player's touch adds one to the saved purse.
class Coin : public SoundPickup {
public:
    static void Declare(platform::Declaration<Coin>& d);

protected:
    bool Give(platform::SceneObject& player) override;
};

}  // namespace varnok
