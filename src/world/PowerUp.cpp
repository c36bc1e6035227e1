#include "world/PowerUp.h"

#include "platform/core/Scene.h"

namespace varnok {

using namespace platform;

void PowerUp::OnTriggerBegin(SceneObject& other) {
    if (!other.CompareTag("Player")) return;
    Scene().Destroy(Object());  // at the end of the frame: the effect still applies now
    if (const PowerUpEffect* effect = powerupEffect.Get()) effect->Apply(other);
}

void PowerUp::Declare(Declaration<PowerUp>& d) {
    d.Field("powerupEffect", &PowerUp::powerupEffect);
}

VARNOK_COMPONENT(PowerUp);

}  // namespace varnok
