/*
 * Subtracts damage from a float health and hands the object to DieWithEffect when none is left.
 */
#include "player/PlayerHealth.h"

#include "platform/core/FieldCodecs.h"
#include "player/DieWithEffect.h"

namespace varnok {

using namespace platform;

void PlayerHealth::TakeDamage(float damage) {
    hp -= damage;
    // Reaching exactly zero is a death too: 10 health less 10 damage calls Die.
    if (hp <= 0) Die();
}

void PlayerHealth::Die() {
    DieWithEffect(*this, diePEffect);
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
