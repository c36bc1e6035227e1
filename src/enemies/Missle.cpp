#include "enemies/Missle.h"

#include "enemies/Steering.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsSystem.h"

namespace varnok {

using namespace platform;

// Overwrites target even when no player is found, leaving it empty.
void Missle::FindTarget() {
    SceneObject* player = Scene().FindWithTag("Player");
    target = player ? player->Ref() : ObjectRef();
}

void Missle::OnCreate() {
    FindTarget();
}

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
    body->SetAngularVelocity(Cross(away, nose) * RotationControl);
    float drift = Dot(body->Velocity(), -side);
    Vec2 force = nose * (MovX * Acceleration) + side * (2 * drift);
    // The thrust, the damping, gravity and drag all act during the coming step,
    // so the top speed is kept on the velocity that step will end with: the
    // forces become this step's change of velocity, capped, and the body is
    // given what the world's own gravity and drag will turn into that.
    PhysicsWorld& world = Physics().World();
    float dt = Time().deltaTime;
    float mass = world.Mass(body->Body());
    Vec2 gravity = world.Gravity() * world.GravityScale(body->Body());
    float drag = 1 + dt * body->linearDrag;
    Vec2 after =
        (body->Velocity() + (force * (1 / (mass > 0 ? mass : 1)) + gravity) * dt) * (1 / drag);
    if (after.Length() > Speed) after = Speed > 0 ? after.Normalized() * Speed : Vec2{};
    body->SetVelocity(after * drag - gravity * dt);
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
