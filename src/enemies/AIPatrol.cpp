#include "enemies/AIPatrol.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsSystem.h"

namespace varnok {

using namespace platform;

namespace {

constexpr float kGroundProbeRadius = 0.1f;

}  // namespace

// Replaces any authored player, with an empty reference if no object has the tag. It runs at
// creation and again at start, so a player that appears in between is still found.
void AIPatrol::FindPlayer() {
    SceneObject* found = Scene().FindWithTag("Player");
    player = found ? found->Ref() : ObjectRef();
}

void AIPatrol::OnStart() {
    mustPatrol = true;
    anim = GetComponent<Animator>();
    canShoot = true;
    FindPlayer();
}

void AIPatrol::OnFrame() {
    if (mustPatrol) Patrol();
    SceneObject* target = player.Get();
    if (!target) return;
    Vec2 here = GetTransform().Position();
    Vec2 there = target->GetTransform().Position();
    distToPlayer = Distance(here, there);
    if (distToPlayer > range) {
        mustPatrol = true;
        return;
    }
    float facing = GetTransform().LocalScale().x;
    if ((there.x > here.x && facing < 0) || (there.x < here.x && facing > 0)) Flip();
    // Must come after Flip, which sets mustPatrol; in the other order the shooter would walk on in
    // the next frame.
    mustPatrol = false;
    // Vertical speed too: standing to shoot in the air, it sinks only by one frame's gravity.
    if (Rigidbody2D* body = rb.Get()) body->SetVelocity({0, 0});
    if (canShoot) StartSequence(Shoot());
}

void AIPatrol::Patrol() {
    // mustTurn is only refreshed by the physics step: every frame before the next
    // one turns again.
    if (mustTurn) Flip();
    Rigidbody2D* body = rb.Get();
    if (!body) return;
    // With walkSpeed 100 and a physics step of 0.02 the body moves at 2 units per second. The
    // vertical speed is kept so that falling goes on undisturbed.
    body->SetVelocity({walkSpeed * Time().fixedDeltaTime, body->Velocity().y});
}

// A turn always leaves it walking, even one made while it stood to shoot.
void AIPatrol::Flip() {
    // Scale and walkSpeed change sign together: Shoot takes the bullet's direction from walkSpeed
    // and its mirroring from the scale, so negating only one would make them disagree.
    Vec3 scale = GetTransform().LocalScale();
    GetTransform().SetLocalScale({-scale.x, scale.y, 0});
    mustPatrol = true;
    walkSpeed = -walkSpeed;
}

void AIPatrol::OnPhysicsStep() {
    if (!mustPatrol) {
        SetAnimation("canWalk", false);
        return;
    }
    SceneObject* probe = groundCheckPos.Get();
    if (!probe) return;
    mustTurn =
        !Physics().OverlapCircle(probe->GetTransform().Position(), kGroundProbeRadius, groundLayer);
    SetAnimation("canWalk", true);
}

void AIPatrol::OnTriggerBegin(SceneObject& other) {
    if (other.CompareTag("Ground")) Flip();
}

void AIPatrol::SetAnimation(const char* parameter, bool value) {
    if (Animator* a = anim.Get()) a->SetBool(parameter, value);
}

Sequence AIPatrol::Shoot() {
    canShoot = false;
    SetAnimation("Attack", true);
    co_await WaitGameSeconds(timeBTWShots);
    // Switched off while it aimed (a beaten boss): the shot is not fired.
    if (!Enabled()) {
        canShoot = true;
        SetAnimation("Attack", false);
        co_return;
    }
    // A shot that loses its muzzle, its template or the clone's body ends here and
    // leaves canShoot false: this shooter shoots no more.
    SceneObject* muzzle = shootPos.Get();
    if (!muzzle) co_return;
    SceneObject* shot = Scene().Clone(bullet, muzzle->GetTransform().Position());
    Rigidbody2D* body = shot ? shot->GetComponent<Rigidbody2D>() : nullptr;
    if (!body) co_return;
    body->SetVelocity({shootSpeed * walkSpeed * Time().fixedDeltaTime, 0});
    float mirror = GetTransform().LocalScale().x < 0 ? -1.0f : 1.0f;
    Vec3 scale = shot->GetTransform().LocalScale();
    shot->GetTransform().SetLocalScale({scale.x * mirror, scale.y, 0});
    canShoot = true;
    SetAnimation("Attack", false);
}

void AIPatrol::Declare(Declaration<AIPatrol>& d) {
    d.Field("walkSpeed", &AIPatrol::walkSpeed)
        .Field("range", &AIPatrol::range)
        .Field("timeBTWShots", &AIPatrol::timeBTWShots)
        .Field("shootSpeed", &AIPatrol::shootSpeed)
        .State("distToPlayer", &AIPatrol::distToPlayer)
        .Field("mustPatrol", &AIPatrol::mustPatrol)
        .State("mustTurn", &AIPatrol::mustTurn)
        .State("canShoot", &AIPatrol::canShoot)
        .Field("rb", &AIPatrol::rb)
        .Field("groundCheckPos", &AIPatrol::groundCheckPos)
        .Field("groundLayer", &AIPatrol::groundLayer)
        .Field("shootPos", &AIPatrol::shootPos)
        .Field("player", &AIPatrol::player)
        .State("anim", &AIPatrol::anim)
        .Field("bullet", &AIPatrol::bullet)
        .Operation("Patrol", &AIPatrol::Patrol)
        .Operation("Flip", &AIPatrol::Flip)
        .Operation("Shoot", &AIPatrol::Shoot);
}

VARNOK_COMPONENT(AIPatrol);

}  // namespace varnok
