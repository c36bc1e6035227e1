#pragma once

#include "enemies/EnemyZones.h"
#include "enemies/Zombie_Behaviour.h"

namespace varnok {

// The hot zone of a zombie.
class Zombie_HotZone : public HotZoneFor<Zombie_Behaviour> {
public:
    static void Declare(platform::Declaration<Zombie_HotZone>& d) {
        d.Inherit<HotZoneFor<Zombie_Behaviour>>();
    }
};

}  // namespace varnok
