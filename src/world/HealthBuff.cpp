/*
 * Passes the configured amount to the target's HeartSystem, and leaves a target without one
 * unchanged.
 */
#include "world/HealthBuff.h"

#include "player/HeartSystem.h"

namespace varnok {

void HealthBuff::Apply(platform::SceneObject& target) const {
    if (HeartSystem* hearts = target.GetComponent<HeartSystem>()) hearts->Life(amount);
}

VARNOK_DATA_ASSET(HealthBuff);

}  // namespace varnok
