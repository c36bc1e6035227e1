/*
 * Passes velocity, force and body settings on to the physics world, addressing the body through
 * the id held in body_. Enabling the component adds it to the physics system and disabling removes
 * it. Body type and gravity scale live both here as fields and in the world, so their setters
 * write both.
 */
#include "platform/physics/Rigidbody2D.h"

#include <nlohmann/json.hpp>

#include "platform/core/FieldCodecs.h"
#include "platform/core/PhysicsLimits.h"
#include "platform/physics/PhysicsSystem.h"

namespace platform {

// Gives zero when no body is set, which also lets AddToDump run on a component without one.
Vec2 Rigidbody2D::Velocity() const {
    return body_.IsSet() ? Physics().World().Velocity(body_) : Vec2{};
}
void Rigidbody2D::SetVelocity(Vec2 velocity) {
    Physics().World().SetVelocity(body_, velocity);
}
float Rigidbody2D::AngularVelocity() const {
    return Physics().World().AngularVelocity(body_);
}
void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    Physics().World().SetAngularVelocity(body_, degreesPerSecond);
}
void Rigidbody2D::AddForce(Vec2 force) {
    Physics().World().AddForce(body_, force);
}
void Rigidbody2D::AddImpulse(Vec2 impulse) {
    Physics().World().AddImpulse(body_, impulse);
}

void Rigidbody2D::SetBodyType(BodyType type) {
    // Type() and IsKinematic() read this field, not the world, so it has to change together with
    // the body.
    bodyType = type;
    Physics().World().SetBodyType(body_, type);
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale = scale;
    Physics().World().SetGravityScale(body_, scale);
}

void Rigidbody2D::OnEnable() {
    Physics().AddBody(*this);
}
void Rigidbody2D::OnDisable() {
    Physics().RemoveBody(*this);
}

void Rigidbody2D::AddToDump(nlohmann::json& object) const {
    Vec2 v = Velocity();
    object["velocity"] = {v.x, v.y};
}

// Each Within limits the field named just before it, so the order of the chain matters. Gravity
// scale may be negative; mass starts at 0 because 0 means the colliders' density decides.
void Rigidbody2D::Declare(Declaration<Rigidbody2D>& d) {
    d.Field("bodyType", &Rigidbody2D::bodyType)
        .Field("gravityScale", &Rigidbody2D::gravityScale)
        .Within(-PhysicsLimits::kMaxGravityScale, PhysicsLimits::kMaxGravityScale)
        .Field("mass", &Rigidbody2D::mass)
        .Within(0, PhysicsLimits::kMaxMass)
        .Field("freezeRotation", &Rigidbody2D::freezeRotation)
        .Field("linearDrag", &Rigidbody2D::linearDrag)
        .Within(0, PhysicsLimits::kMaxDrag)
        .Field("angularDrag", &Rigidbody2D::angularDrag)
        .Within(0, PhysicsLimits::kMaxDrag)
        .Field("continuous", &Rigidbody2D::continuous);
}

VARNOK_COMPONENT(Rigidbody2D);

}  // namespace platform
