#pragma once

#include "enemies/EnemyZones.h"
#include "enemies/Enemy_Behaviour.h"

namespace varnok {

// The hot zone of an ordinary melee enemy.
class HotZoneCheck : public HotZoneFor<Enemy_Behaviour> {
public:
    static void Declare(platform::Declaration<HotZoneCheck>& d) {
        d.Inherit<HotZoneFor<Enemy_Behaviour>>();
    }
};

}  // namespace varnok
