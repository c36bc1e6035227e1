#pragma once

#include "enemies/MeleeEnemy.h"

namespace varnok {

// The ordinary melee enemy: patrols between its limit markers, chases, attacks and cools down.
class Enemy_Behaviour : public MeleeEnemy {
public:
    // Without both markers it would stand still, then chase the hero anywhere.
    static void Declare(platform::Declaration<Enemy_Behaviour>& d) {
        d.Inherit<MeleeEnemy>().Require("leftLimit").Require("rightLimit");
    }
};

}  // namespace varnok
