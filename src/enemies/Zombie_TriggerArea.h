#pragma once

#include "enemies/EnemyZones.h"
#include "enemies/Zombie_Behaviour.h"

namespace varnok {

// The trigger area of a zombie.
class Zombie_TriggerArea : public TriggerAreaFor<Zombie_Behaviour> {
public:
    static void Declare(platform::Declaration<Zombie_TriggerArea>& d) {
        d.Inherit<TriggerAreaFor<Zombie_Behaviour>>();
    }
};

}  // namespace varnok
