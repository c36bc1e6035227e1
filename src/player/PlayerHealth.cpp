/*
 * Subtracts damage from hp, which OnStart fills from startHealth, and destroys the object when
 * none is left. Exactly 0 is already death.
 */
#include "player/PlayerHealth.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"

namespace varnok {

using namespace platform;

void PlayerHealth::TakeDamage(float damage) {
    hp -= damage;
    if (hp <= 0) Die();
}

void PlayerHealth::Die() {
    // The effect is a separate clone, so it stays when this object is destroyed.
    if (diePEffect) Scene().Clone(diePEffect, GetTransform().Position());
    Scene().Destroy(Object());
}

void PlayerHealth::Declare(Declaration<PlayerHealth>& d) {
    d.Field("startHealth", &PlayerHealth::startHealth)
        .State("hp", &PlayerHealth::hp)
        .Field("diePEffect", &PlayerHealth::diePEffect)
        .Operation("TakeDamage", &PlayerHealth::TakeDamage)
        .Operation("Die", &PlayerHealth::Die);
}

VARNOK_COMPONENT(PlayerHealth);

}  // namespace varnok
