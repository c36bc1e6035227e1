/*
 * Steers by setting turn rate and velocity outright, so the speed stays at movementSpeed and no
 * sideways drift builds up. Without a target or a body the step changes nothing.
 */
#include "enemies/MissleFollow.h"

#include "enemies/Steering.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"

namespace varnok {

using namespace platform;

void MissleFollow::OnCreate() {
    SceneObject* hero = Scene().Find("Varnok");
    target = hero ? hero->Ref() : ObjectRef();
}

void MissleFollow::OnPhysicsStep() {
    SceneObject* to = target.Get();
    Rigidbody2D* body = rb.Get();
    if (!to || !body) return;
    Vec2 toward = Heading(to->GetTransform().Position() - body->GetTransform().Position());
    Vec2 nose = GetTransform().Up();
    // With the nose at (0, 1) and the target to the right, the cross product is 1; negated, it
    // turns the missile clockwise, towards the target.
    body->SetAngularVelocity(-Cross(toward, nose) * angleChangingSpeed);
    body->SetVelocity(nose * movementSpeed);
}

void MissleFollow::Declare(Declaration<MissleFollow>& d) {
    d.Field("target", &MissleFollow::target)
        .Field("rb", &MissleFollow::rb)
        .Field("angleChangingSpeed", &MissleFollow::angleChangingSpeed)
        .Field("movementSpeed", &MissleFollow::movementSpeed);
}

VARNOK_COMPONENT(MissleFollow);

}  // namespace varnok
