#pragma once

#include "enemies/PlayerHitBox.h"

namespace varnok {

// The zombie's hit box: logs "Hit Player!" before it deals the damage, so the
// line is written even when no hearts can be taken.
class Zombie_Hitbox : public PlayerHitBox {
public:
    Zombie_Hitbox() : PlayerHitBox(LogLine::BeforeDamage) {}
    static void Declare(platform::Declaration<Zombie_Hitbox>& d) { d.Inherit<PlayerHitBox>(); }
};

}  // namespace varnok
