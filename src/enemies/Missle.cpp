/*
 * Steers a missile by physics: OnPhysicsStep sets its turn rate, then adds thrust and a force
 * against sideways drift, and finally caps the velocity. Without a target or a body the step does
 * nothing.
 */
#include "enemies/Missle.h"

#include "enemies/Steering.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"

namespace varnok {

using namespace platform;

// Overwrites target even when no player is found, leaving it empty.
void Missle::FindTarget() {
    SceneObject* player = Scene().FindWithTag("Player");
    target = player ? player->Ref() : ObjectRef();
}

void Missle::OnCreate() { FindTarget(); }

void Missle::OnStart() {
    rb = GetComponent<Rigidbody2D>();
    FindTarget();
}

void Missle::OnPhysicsStep() {
    SceneObject* to = target.Get();
    Rigidbody2D* body = rb.Get();
    if (!to || !body) return;
    const Transform& t = GetTransform();
    Vec2 away = Heading(t.Position() - to->GetTransform().Position());
    // The axes as drawn: a missile that its shooter mirrored to fly left has its
    // nose on the left.
    Vec2 nose = t.Right();
    Vec2 side = t.Up();
    // With the nose at (1, 0) and the target straight above, away is (0, -1) and the cross product
    // is 1: a full-rate counter-clockwise turn towards it.
    body->SetAngularVelocity(Cross(away, nose) * RotationControl);
    body->AddForce(nose * (MovX * Acceleration));
    float drift = Dot(body->Velocity(), -side);
    // Sideways velocity 3 along side gives drift -3 and a force of -6 along side, against the
    // motion.
    body->AddForce(side * (2 * drift));
    Vec2 velocity = body->Velocity();
    if (velocity.Length() > Speed) body->SetVelocity(velocity.Normalized() * Speed);
}

void Missle::Declare(Declaration<Missle>& d) {
    d.Field("target", &Missle::target)
        .Field("Speed", &Missle::Speed)
        .Field("Acceleration", &Missle::Acceleration)
        .State("rb", &Missle::rb)
        .Field("RotationControl", &Missle::RotationControl)
        .State("MovY", &Missle::MovY)
        .State("MovX", &Missle::MovX);
}

VARNOK_COMPONENT(Missle);

}  // namespace varnok
