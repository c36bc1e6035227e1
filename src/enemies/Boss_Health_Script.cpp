/*
 * Takes the boss from full health to removal in two stages. TakeDamage handles the beating hit at
 * once: it clears isActive, hides the boss and disarms it, but leaves the object in the scene.
 * OnFrame does nothing until isActive is false, then rolls for drops and asks for the delayed
 * removal.
 */
#include "enemies/Boss_Health_Script.h"

#include "enemies/AIPatrol.h"
#include "enemies/MeleeEnemy.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody2D.h"

namespace varnok {

using namespace platform;

namespace {

constexpr float kRemovalDelay = 2;  // game seconds from the defeat to the removal

}  // namespace

void Boss_Health_Script::OnStart() {
    hp = startHealth;
    SetActive(flag, false);
    CheckDrop(chanceToSpawnAmmo, ammoDrop);
}

// Scoring and the subtraction come before the isActive test, so hits on a beaten boss still score
// and lower hp further. Health of exactly 0 counts as beaten: 10 left and 10 damage ends the
// fight.
void Boss_Health_Script::TakeDamage(float damage) {
    ScoreHit();
    hp -= damage;
    if (!isActive) return;  // a beaten boss is killed once
    if (hp > 0) {
        if (AudioSource* sound = hitSound.Get()) sound->Play();
        return;
    }
    CountKill();
    if (AudioSource* sound = downSound.Get()) sound->Play();
    LeaveEffect(diePEffect);
    isActive = false;
    if (SpriteRenderer* r = renderer.Get()) r->SetEnabled(false);
    if (CapsuleCollider2D* c = collider.Get()) c->SetEnabled(false);
    SetActive(flag, true);
    Disarm();
}

void Boss_Health_Script::Disarm() {
    if (MeleeEnemy* machine = GetComponent<MeleeEnemy>()) machine->SetEnabled(false);
    if (AIPatrol* patrol = GetComponent<AIPatrol>()) {
        // A shot still waiting in AIPatrol::Shoot finds its component disabled and ends without a
        // bullet.
        patrol->SetEnabled(false);
        // Its collider is gone: held where it stands, it does not fall out of the level.
        if (Rigidbody2D* body = patrol->rb.Get()) {
            body->SetVelocity({0, 0});
            body->SetBodyType(BodyType::Kinematic);
        }
    }
    SceneObject* shown = flag.Get();
    for (SceneObject* child : Object().Children()) {
        bool holdsFlag = false;
        // The flag may sit deeper than a direct child, so the walk goes up its parents: for a flag
        // under a pole under the boss, the pole stays active. With no flag every child is switched
        // off.
        for (SceneObject* o = shown; o && !holdsFlag; o = o->Parent()) holdsFlag = o == child;
        if (!holdsFlag) child->SetActive(false);
    }
}

void Boss_Health_Script::OnFrame() {
    if (isActive) return;
    // At 60 frames per second the two seconds hold about 120 rolls, so even 1 percent per roll
    // gives roughly a 70 percent chance of a drop.
    if (RollDrop(chanceToSpawnAmmo, ammoDrop)) SetActive(flag, true);
    // Asked for once: a later request would not move the removal anyway.
    if (!removalAsked) Scene().Destroy(Object(), kRemovalDelay);
    removalAsked = true;
}

void Boss_Health_Script::Die() {
    LeaveEffect(diePEffect);
    DropAndRemove(chanceToSpawnAmmo, ammoDrop);
}

void Boss_Health_Script::Declare(Declaration<Boss_Health_Script>& d) {
    d.Field("startHealth", &Boss_Health_Script::startHealth)
        .Field("chanceToSpawnAmmo", &Boss_Health_Script::chanceToSpawnAmmo)
        .State("hp", &Boss_Health_Script::hp)
        .Field("flag", &Boss_Health_Script::flag)
        .Field("collider", &Boss_Health_Script::collider)
        .Field("renderer", &Boss_Health_Script::renderer)
        .Field("diePEffect", &Boss_Health_Script::diePEffect)
        .Field("ammoDrop", &Boss_Health_Script::ammoDrop)
        .Field("hitSound", &Boss_Health_Script::hitSound)
        .Field("downSound", &Boss_Health_Script::downSound)
        .State("isActive", &Boss_Health_Script::isActive)
        .State("removalAsked", &Boss_Health_Script::removalAsked)
        .Operation("TakeDamage", &Boss_Health_Script::TakeDamage)
        .Operation("Die", &Boss_Health_Script::Die);
}

VARNOK_COMPONENT(Boss_Health_Script);

}  // namespace varnok
