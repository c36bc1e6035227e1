#include "player/TruckHitbox.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace varnok {

using namespace platform;

void TruckHitbox::OnTriggerBegin(SceneObject& other) {
    // Removal waits for the end of the frame: a second enemy in the same
    // delivery must not log a second hit.
    if (!other.CompareTag("Enemy") || Object().IsDestroyed()) return;
    Log().Write("Hit Player!");
    Scene().Destroy(Object());
}

void TruckHitbox::Declare(Declaration<TruckHitbox>&) {}

VARNOK_COMPONENT(TruckHitbox);

}  // namespace varnok
