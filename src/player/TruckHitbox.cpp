/*
 * Destroys its own object when something tagged Enemy enters its trigger; other contacts are
 * ignored and the enemy is left alone.
 */
#include "player/TruckHitbox.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace varnok {

using namespace platform;

void TruckHitbox::OnTriggerBegin(SceneObject& other) {
    if (!other.CompareTag("Enemy")) return;
    Log().Write("Hit Player!");
    Scene().Destroy(Object());
}

void TruckHitbox::Declare(Declaration<TruckHitbox>&) {}

VARNOK_COMPONENT(TruckHitbox);

}  // namespace varnok
