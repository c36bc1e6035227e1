/*
 * Turns a finished view into a respawn through HeartSystem; without one it returns false, which
 * stops Reward's completion handling.
 */
#include "ads/Revive.h"

#include "player/HeartSystem.h"

namespace varnok {

bool Revive::GrantReward() {
    HeartSystem* hearts = HeartSystem::instance.Get();
    if (!hearts) return false;
    hearts->Respawn();
    return true;
}

VARNOK_COMPONENT(Revive);

}  // namespace varnok
