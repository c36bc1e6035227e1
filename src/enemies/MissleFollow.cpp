#include "enemies/MissleFollow.h"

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
    Vec2 toTarget = to->GetTransform().Position() - body->GetTransform().Position();
    float length = toTarget.Length();
    Vec2 toward = length < 0.00001f ? Vec2{} : toTarget * (1 / length);
    Vec2 nose = GetTransform().Up();
    float cross = toward.x * nose.y - toward.y * nose.x;
    body->SetAngularVelocity(-cross * angleChangingSpeed);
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
