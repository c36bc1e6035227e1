#pragma once

#include "enemies/EnemyZones.h"
#include "enemies/Enemy_Behaviour.h"

namespace varnok {

// The trigger area of an ordinary melee enemy.
class TriggerAreaCheck : public TriggerAreaFor<Enemy_Behaviour> {
public:
    static void Declare(platform::Declaration<TriggerAreaCheck>& d) {
        d.Inherit<TriggerAreaFor<Enemy_Behaviour>>();
    }
};

}  // namespace varnok
