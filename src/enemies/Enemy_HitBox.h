#pragma once

#include "enemies/PlayerHitBox.h"

namespace varnok {

// The hit box of a melee enemy: logs "Hit Player!" once the damage is dealt.
class Enemy_HitBox : public PlayerHitBox {
public:
    Enemy_HitBox() : PlayerHitBox(LogLine::AfterDamage) {}
    static void Declare(platform::Declaration<Enemy_HitBox>& d) { d.Inherit<PlayerHitBox>(); }
};

}  // namespace varnok
