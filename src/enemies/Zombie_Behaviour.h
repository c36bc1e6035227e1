#pragma once

#include "enemies/MeleeEnemy.h"

namespace varnok {

// A melee enemy that carries its own markers: after the usual creation it takes
// its limits from its direct children "Left" and "Right" and its first target
// from the child "Varnok", so they move and turn with it.
class Zombie_Behaviour : public MeleeEnemy {
public:
    void OnCreate() override;
    static void Declare(platform::Declaration<Zombie_Behaviour>& d) { d.Inherit<MeleeEnemy>(); }
};

}  // namespace varnok
