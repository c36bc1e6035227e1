/*
 * Checks the body's vertical velocity on each frame and destroys the object through an operation
 * that is also declared by name.
 */
#include "enemies/EnemyFalling.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"

namespace varnok {

using namespace platform;

void EnemyFalling::OnFrame() {
    Rigidbody2D* body = rb.Get();
    if (!body) return;
    // The comparison is strict: with a threshold of -100, a velocity of -100 keeps the enemy and
    // -101 removes it.
    Falling = body->Velocity().y < FallingThreshold;
    if (Falling) doSomethingWhenFalling();
}

void EnemyFalling::doSomethingWhenFalling() {
    Scene().Destroy(Object());
}

void EnemyFalling::Declare(Declaration<EnemyFalling>& d) {
    d.Field("rb", &EnemyFalling::rb)
        .Field("FallingThreshold", &EnemyFalling::FallingThreshold)
        .Field("Falling", &EnemyFalling::Falling)
        .Operation("doSomethingWhenFalling", &EnemyFalling::doSomethingWhenFalling);
}

VARNOK_COMPONENT(EnemyFalling);

}  // namespace varnok
