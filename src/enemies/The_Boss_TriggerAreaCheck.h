#pragma once

#include "enemies/EnemyZones.h"
#include "enemies/TheBoss.h"

namespace varnok {

// The trigger area of the boss.
class The_Boss_TriggerAreaCheck : public TriggerAreaFor<TheBoss> {
public:
    static void Declare(platform::Declaration<The_Boss_TriggerAreaCheck>& d) {
        d.Inherit<TriggerAreaFor<TheBoss>>();
    }
};

}  // namespace varnok
