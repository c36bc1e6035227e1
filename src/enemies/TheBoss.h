#pragma once

#include "enemies/MeleeEnemy.h"

namespace varnok {

// The boss's movement and attack: the melee machine of every melee enemy; its
// zones and health are its own classes.
class TheBoss : public MeleeEnemy {
public:
    static void Declare(platform::Declaration<TheBoss>& d) { d.Inherit<MeleeEnemy>(); }
};

}  // namespace varnok
