#pragma once

#include "platform/core/Declaration.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

template <>
struct EnumNames<BodyType> {
    static constexpr std::pair<BodyType, const char*> names[] = {{BodyType::Dynamic, "Dynamic"},
                                                                 {BodyType::Kinematic, "Kinematic"},
                                                                 {BodyType::Static, "Static"}};
};

// The physics body of its object. Its colliders are the Collider2D components on
// the object and on descendants that have no body of their own. The transform
// follows the body after each physics step; moving the transform in code moves
// the body before the next one.
struct TransformWatch;

class Rigidbody2D : public Component {
public:
    BodyType bodyType = BodyType::Dynamic;
    float gravityScale = 1;
    float mass = 1;  // kg; 0 takes the mass from the colliders' density
    bool freezeRotation = false;
    float linearDrag = 0;
    float angularDrag = 0.05f;
    bool continuous = false;  // continuous collision for fast bodies (bullets)

    Vec2 Velocity() const;
    void SetVelocity(Vec2 velocity);
    float AngularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    // Continuous force: acts during the next physics step.
    void AddForce(Vec2 force);
    void AddImpulse(Vec2 impulse);
    BodyType Type() const { return bodyType; }
    void SetBodyType(BodyType type);
    bool IsKinematic() const { return bodyType == BodyType::Kinematic; }
    void SetGravityScale(float scale);
    BodyId Body() const { return body_; }

    void OnEnable() override;
    void OnDisable() override;
    void AddToDump(nlohmann::json& object) const override;

    static void Declare(Declaration<Rigidbody2D>& d);

private:
    friend class PhysicsSystem;
    BodyId body_;
    Vec2 syncedPosition_;
    Quat syncedRotation_;  // the transform's world rotation the body was last given or gave
    TransformWatch* watch_ = nullptr;
    std::size_t registryIndex_ = 0;
    bool awakeAtLastStep_ = true;  // its transform follows it once more after it falls asleep
};

}  // namespace platform
