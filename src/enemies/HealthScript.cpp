#include "enemies/HealthScript.h"

#include "platform/core/FieldCodecs.h"

namespace varnok {

using namespace platform;

void HealthScript::OnStart() {
    hp = startHealth;
    anim = GetComponent<Animator>();
    CheckDrop(chanceToSpawnAmmo, ammoDrop);
}

void HealthScript::TakeDamage(float damage) {
    ScoreHit();
    hp -= damage;
    // The enemy stays until the end of the frame, so a second hit in the same
    // frame finds it beaten already: it is killed, and rolls its drop, once.
    if (hp > 0 || dead) return;
    dead = true;
    Die();
    CountKill();
}

void HealthScript::Die() {
    LeaveEffect(diePEffect);
    DropAndRemove(chanceToSpawnAmmo, ammoDrop);
}

void HealthScript::Declare(Declaration<HealthScript>& d) {
    d.Field("startHealth", &HealthScript::startHealth)
        .Field("chanceToSpawnAmmo", &HealthScript::chanceToSpawnAmmo)
        .State("hp", &HealthScript::hp)
        .State("anim", &HealthScript::anim)
        .Field("diePEffect", &HealthScript::diePEffect)
        .Field("ammoDrop", &HealthScript::ammoDrop)
        .State("dead", &HealthScript::dead)
        .Operation("TakeDamage", &HealthScript::TakeDamage);
}

VARNOK_COMPONENT(HealthScript);

}  // namespace varnok
