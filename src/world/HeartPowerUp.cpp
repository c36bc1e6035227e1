/*
 * Supplies the giving step that SoundPickup calls on the player's touch. The result decides
 * whether the pickup is used up: without a HeartSystem it is false, and the pickup stays active
 * for a later touch.
 */
#include "world/HeartPowerUp.h"

#include "platform/core/FieldCodecs.h"
#include "player/HeartSystem.h"

namespace varnok {

using namespace platform;

bool HeartPowerUp::Give(SceneObject& player) {
    HeartSystem* hearts = player.GetComponent<HeartSystem>();
    if (!hearts) return false;
    hearts->Life(health);
    return true;
}

void HeartPowerUp::Declare(Declaration<HeartPowerUp>& d) {
    d.Field("health", &HeartPowerUp::health)
        .Field("collider", &HeartPowerUp::collider)
        .Field("renderer", &HeartPowerUp::renderer)
        .State("powerUpSound", &HeartPowerUp::sound)
        .State("isActive", &HeartPowerUp::isActive);
}

VARNOK_COMPONENT(HeartPowerUp);

}  // namespace varnok
