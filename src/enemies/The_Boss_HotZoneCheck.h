#pragma once

#include "enemies/EnemyZones.h"
#include "enemies/TheBoss.h"

namespace varnok {

// The hot zone of the boss.
class The_Boss_HotZoneCheck : public HotZoneFor<TheBoss> {
public:
    static void Declare(platform::Declaration<The_Boss_HotZoneCheck>& d) {
        d.Inherit<HotZoneFor<TheBoss>>();
    }
};

}  // namespace varnok
