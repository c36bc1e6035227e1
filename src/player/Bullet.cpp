#include "player/Bullet.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Renderer.h"
#include "player/Damageable.h"
#include "player/DieWithEffect.h"
#include "player/PlayerStats.h"

namespace varnok {

using namespace platform;

namespace {

// A shake of magnitude 1 moves the view by at most this many world units: the
// hit's shake of magnitude 3 nudges the picture without throwing the level off screen.
constexpr float kShakeWorldUnits = 0.08f;

}  // namespace

Sequence Bullet::Timer() {
    co_await WaitGameSeconds(dieTime);
    Die();
}

void Bullet::OnStart() {
    StartSequence(Timer());
    // The gun makes a bullet inside a physics step, and a contact found in that
    // step reaches it before it has started: a shot fired into an enemy that
    // stands against the muzzle would pass through it. What it starts inside of
    // is hit now, among the layers the bullet collides with (a truck it is
    // fired from inside of is no target).
    auto* shape = GetComponent<CircleCollider2D>();
    if (!shape) return;
    LayerMask solid = Physics().CollisionMask(Object().layer);
    for (SceneObject* other :
         Physics().OverlapCircleAll(GetTransform().Position(), shape->radius, solid)) {
        // The hero it leaves is no target: what lies beyond him still is.
        if (other == &Object() || other->CompareTag("Player")) continue;
        for (Collider2D* c : other->GetComponents<Collider2D>()) {
            if (c->isTrigger || !c->IsActiveAndEnabled()) continue;
            Hit(*other);
            return;
        }
    }
}

void Bullet::Hit(SceneObject& other) {
    // Once ended, a bullet hits nothing more: a second contact of the same step
    // neither hurts twice nor leaves a second effect.
    if (other.CompareTag("Player") || Object().IsDestroyed()) return;
    if (Damageable* health = other.GetComponent<Damageable>()) {
        PlayerStats* stats = PlayerStats::instance.Get();
        if (!stats) return;
        health->TakeDamage(stats->damage);  // the damage of this moment, not of the shot
    }
    Die();
    Renderer().Shake().Shake(3 * kShakeWorldUnits, 4, 0.1f,
                             1);  // magnitude 3, roughness 4, in 0.1 s, out 1 s
}

void Bullet::Die() {
    DieWithEffect(*this, diePEffect);
}

void Bullet::Declare(Declaration<Bullet>& d) {
    d.Field("dieTime", &Bullet::dieTime)
        .Field("diePEffect", &Bullet::diePEffect)
        .Operation("Timer", &Bullet::Timer)
        .Operation("Die", &Bullet::Die);
}

VARNOK_COMPONENT(Bullet);

}  // namespace varnok
