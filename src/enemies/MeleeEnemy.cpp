/*
 * Runs a melee enemy frame by frame: it walks towards the target, picks another limit when outside
 * its patrol stretch, and chooses between striking and resting while the player is noticed. Two
 * flags carry the fight across frames: attackMode holds the enemy in place, and cooling, raised by
 * TriggerCooling, blocks a new strike until timer has run down. The animation state in turn holds
 * back walking and retargeting.
 */
#include "enemies/MeleeEnemy.h"

#include <algorithm>
#include <cmath>

#include "platform/core/FieldCodecs.h"

namespace varnok {

using namespace platform;

namespace {

Vec2 PositionOf(const SceneObject& o) {
    return o.GetTransform().Position();
}

}  // namespace

void MeleeEnemy::OnCreate() {
    // Without limits there is no patrol to face yet; the rest of creation still
    // runs, so a zombie whose markers are its own children works without outside ones.
    SelectTarget();
    // Attack and Cooldown refill timer from this copy, since the count-down overwrites the
    // authored value.
    intTimer = timer;
    anim = GetComponent<Animator>();
}

void MeleeEnemy::OnFrame() {
    if (!anim) return;
    if (!attackMode && !Move()) return;
    // InsideofLimits reads both markers unchecked, so a frame without them ends here, after the
    // walk but before any attack.
    if (!leftLimit || !rightLimit) return;
    if (!InsideofLimits() && !inRange && !Striking()) SelectTarget();
    if (inRange) EnemyLogic();
}

bool MeleeEnemy::Striking() const {
    Animator* a = anim.Get();
    return a && a->IsInState("Enemy_attack");
}

bool MeleeEnemy::Move() {
    anim->SetBool("canWalk", true);
    SceneObject* to = target.Get();
    if (!to) return false;
    if (Striking()) return true;
    Vec2 here = GetTransform().Position();
    float dx = PositionOf(*to).x - here.x;
    float step = moveSpeed * Time().deltaTime;
    here.x += std::clamp(dx, -step, step);  // comes to rest exactly on the target's x
    GetTransform().SetPosition(here);
    Vec3 local = GetTransform().LocalPosition();
    GetTransform().SetLocalPosition({local.x, local.y, 0});
    return true;
}

// Strict on both sides because Move stops exactly on a marker: with level limits at 0 and 10, an
// enemy at x 10 counts as outside, and SelectTarget sends it back towards 0.
bool MeleeEnemy::InsideofLimits() const {
    float x = GetTransform().Position().x;
    return x > PositionOf(*leftLimit.Get()).x && x < PositionOf(*rightLimit.Get()).x;
}

void MeleeEnemy::SelectTarget() {
    SceneObject* left = leftLimit.Get();
    SceneObject* right = rightLimit.Get();
    if (!left || !right) return;
    Vec2 here = GetTransform().Position();
    target = Distance(here, PositionOf(*left)) > Distance(here, PositionOf(*right)) ? leftLimit
                                                                                    : rightLimit;
    Flip();
}

void MeleeEnemy::Flip() {
    SceneObject* to = target.Get();
    if (!to) return;
    Vec3 euler = GetTransform().Rotation().ToEuler();
    euler.y = GetTransform().Position().x > PositionOf(*to).x ? 180.0f : 0.0f;
    GetTransform().SetRotation(Quat::FromEuler(euler));
}

void MeleeEnemy::EnemyLogic() {
    SceneObject* to = target.Get();
    if (!to) return;
    distance = Distance(GetTransform().Position(), PositionOf(*to));
    // Getting out of reach also drops a running cool-down, so the next strike need not wait for
    // the rest of it.
    if (distance > attackDistance)
        StopAttack();
    else if (!cooling)
        Attack();
    // attackMode stays set during the rest, so the enemy stands still. The frame that ends the
    // rest still clears Attack; the next strike starts a frame later at the earliest.
    if (cooling) {
        Cooldown();
        anim->SetBool("Attack", false);
    }
}

void MeleeEnemy::Attack() {
    attackMode = true;
    timer = intTimer;
    anim->SetBool("canWalk", false);
    anim->SetBool("Attack", true);
}

void MeleeEnemy::StopAttack() {
    attackMode = false;
    cooling = false;
    anim->SetBool("Attack", false);
}

// From a timer of 1 with frames of 0.25 seconds, the fourth call reaches 0 and ends the rest.
void MeleeEnemy::Cooldown() {
    timer -= Time().deltaTime;
    if (timer <= 0 && cooling && attackMode) {
        cooling = false;
        timer = intTimer;
    }
}

void MeleeEnemy::Declare(Declaration<MeleeEnemy>& d) {
    d.Field("attackDistance", &MeleeEnemy::attackDistance)
        .Field("moveSpeed", &MeleeEnemy::moveSpeed)
        .Field("timer", &MeleeEnemy::timer)
        .Field("leftLimit", &MeleeEnemy::leftLimit)
        .Field("rightLimit", &MeleeEnemy::rightLimit)
        .Field("target", &MeleeEnemy::target)
        .Field("inRange", &MeleeEnemy::inRange)
        .Field("hotZone", &MeleeEnemy::hotZone)
        .Field("triggerArea", &MeleeEnemy::triggerArea)
        .State("anim", &MeleeEnemy::anim)
        .State("distance", &MeleeEnemy::distance)
        .State("attackMode", &MeleeEnemy::attackMode)
        .State("cooling", &MeleeEnemy::cooling)
        .State("intTimer", &MeleeEnemy::intTimer)
        .Operation("SelectTarget", &MeleeEnemy::SelectTarget)
        .Operation("Flip", &MeleeEnemy::Flip)
        .Operation("TriggerCooling", &MeleeEnemy::TriggerCooling);
}

}  // namespace varnok
