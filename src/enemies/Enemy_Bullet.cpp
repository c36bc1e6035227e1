#include "enemies/Enemy_Bullet.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "player/DieWithEffect.h"
#include "player/HeartSystem.h"

namespace varnok {

using namespace platform;

Sequence Enemy_Bullet::Lifetime() {
    co_await WaitGameSeconds(dieTime);
    Die();
}

void Enemy_Bullet::OnCollisionBegin(const Collision& collision) {
    // Once ended, a bullet hits nothing more: a second contact of the same step
    // neither hurts twice nor leaves a second effect.
    if (Object().IsDestroyed()) return;
    SceneObject& other = collision.other;
    if (!other.CompareTag("Enemy"))
        if (HeartSystem* hearts = other.GetComponent<HeartSystem>()) hearts->TakeDamage(damage);
    Die();
}

void Enemy_Bullet::Die() {
    DieWithEffect(*this, diePEffect);
}

void Enemy_Bullet::Declare(Declaration<Enemy_Bullet>& d) {
    d.Field("dieTime", &Enemy_Bullet::dieTime)
        .Field("damage", &Enemy_Bullet::damage)
        .Field("diePEffect", &Enemy_Bullet::diePEffect)
        .Operation("Lifetime", &Enemy_Bullet::Lifetime)
        .Operation("Die", &Enemy_Bullet::Die);
}

VARNOK_COMPONENT(Enemy_Bullet);

}  // namespace varnok
