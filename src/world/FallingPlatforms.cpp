/*
 * Answers a collision with an object tagged Player by scheduling two things at once, the switch to
 * a dynamic body after 0.5 seconds and the destruction of its own object after 2, which leaves
 * about 1.5 seconds of falling.
 */
#include "world/FallingPlatforms.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"

namespace varnok {

using namespace platform;

void FallingPlatforms::OnCollisionBegin(const Collision& collision) {
    if (!collision.other.CompareTag("Player")) return;
    CallLater("DropPlatform", 0.5f);
    Scene().Destroy(Object(), 2);  // the earliest pending destruction wins
}

void FallingPlatforms::DropPlatform() {
    if (Rigidbody2D* body = rb.Get()) body->SetBodyType(BodyType::Dynamic);
}

void FallingPlatforms::Declare(Declaration<FallingPlatforms>& d) {
    d.State("rb", &FallingPlatforms::rb).Operation("DropPlatform", &FallingPlatforms::DropPlatform);
}

VARNOK_COMPONENT(FallingPlatforms);

}  // namespace varnok
