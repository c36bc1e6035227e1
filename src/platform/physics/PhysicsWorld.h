#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsLayers.h"

class b2World;

namespace platform {

class Log;

// Generation-checked handles: a handle to a destroyed body or collider reads
// empty (every call on it is a no-op returning a neutral value), never dangles.
struct BodyId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: no body
    bool IsSet() const { return generation != 0; }
    bool operator==(const BodyId&) const = default;
};

struct ColliderId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: no collider
    bool IsSet() const { return generation != 0; }
    bool operator==(const ColliderId&) const = default;
};

enum class BodyType { Static, Kinematic, Dynamic };

struct BodyDef {
    BodyType type = BodyType::Dynamic;
    Vec2 position;    // world units
    float angle = 0;  // degrees, counter-clockwise
    float gravityScale = 1;
    float mass = 0;  // kg; 0 = from the colliders' density
    bool fixedRotation = false;
    float linearDamping = 0;
    float angularDamping = 0;
    bool bullet = false;  // continuous collision against other moving bodies
    bool awake = true;   // adding a collider wakes the body: to start asleep, SetAwake(false) after
    uint64_t owner = 0;  // the caller's key for the body's object
};

enum class ColliderShape { Box, Circle, Polygon, Capsule };
enum class CapsuleDirection { Vertical, Horizontal };

// A collider's shape in its object's own space; `shapeToBody` maps that space
// into the body's (the object's placement under the body: offset from the body,
// rotation, scale, mirroring). A mirrored or scaled object's shapes follow it.
struct ColliderDef {
    ColliderShape shape = ColliderShape::Box;
    Vec2 size{1, 1};      // box and capsule: full width and height
    float radius = 0.5f;  // circle
    Vec2 offset;          // added to the centre (box, circle, capsule) or to every point (polygon)
    float angle = 0;      // box: degrees
    std::vector<Vec2> points;  // polygon outline in either winding; concave outlines are split
    // A vertical capsule is a box of the full width between two half circles of
    // radius width/2 (height below the width: a circle); horizontal likewise.
    CapsuleDirection direction = CapsuleDirection::Vertical;
    bool trigger = false;  // overlap only: reports contacts, never pushes
    float friction = 0.4f;
    float bounciness = 0;  // restitution, 0..1
    float density = 1;     // kg per square world unit
    int layer = 0;
    uint64_t owner = 0;  // the caller's key for the collider's own object
    Affine2 shapeToBody;
    bool enabled = true;
};

// A contact edge between two colliders, counted per pair: a pair reports one
// begin when it starts touching and one end when it stops, however many shape
// pieces its colliders are made of. A and B come in no particular order.
struct ContactEvent {
    ColliderId colliderA, colliderB;
    uint64_t ownerA = 0, ownerB = 0;  // the colliders' owner keys
    bool trigger = false;             // either collider is a trigger
    bool begin = false;               // false: end
    Vec2 point;                       // solid begins: a world contact point
    Vec2 normal;                      // solid begins: unit normal from A towards B
};

// What the engine reads of a body after each step, in one look-up.
struct BodyState {
    Vec2 position;
    float radians = 0;  // counter-clockwise
    bool awake = false;
};

struct OverlapHit {
    ColliderId collider;
    uint64_t owner = 0;
};

struct RayHit {
    ColliderId collider;
    uint64_t owner = 0;
    Vec2 point;
    Vec2 normal;         // the surface normal; for a ray that starts inside, the reverse of the ray
    float distance = 0;  // world units from the origin; 0 for a ray that starts inside
};

// The Box2D world behind a small interface of bodies, colliders, a contact queue
// and queries. Knows nothing of scene objects: owners are plain keys.
// No call may be made from inside Step (none can: contacts are only recorded).
class PhysicsWorld {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    PhysicsWorld(Log& log, Vec2 gravity, const PhysicsLayers& layers);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // With no body left, a new Box2D world takes the place of the old one, so that what is
    // made next plays as it would in a world made for it (the old one's broad phase and
    // allocators kept an order of their own); queued events go. False, and nothing
    // changes, while a body is left.
    bool StartAfresh();
    // Advances the world; contacts that began or ended are queued. No-op for seconds <= 0.
    void Step(float seconds);
    // Events queued since the last call, in the order they happened.
    std::vector<ContactEvent> TakeContactEvents();
    // The same into a list the caller keeps (its old contents go), so taking them every step
    // allocates nothing.
    void TakeContactEvents(std::vector<ContactEvent>& events);

    const PhysicsLayers& Layers() const;
    Vec2 Gravity() const;
    void SetGravity(Vec2 gravity);

    BodyId CreateBody(const BodyDef& def);
    // Destroys the body and its colliders; their touching contacts end (queued).
    void DestroyBody(BodyId body);
    bool Contains(BodyId body) const;
    uint64_t Owner(BodyId body) const;

    Vec2 Position(BodyId body) const;
    float Angle(BodyId body) const;                // degrees
    BodyState State(BodyId body) const;            // a neutral state for an empty handle
    void SetPosition(BodyId body, Vec2 position);  // teleports and wakes
    void SetAngle(BodyId body, float degrees);
    void SetPose(BodyId body, Vec2 position, float degrees);  // both at once
    Vec2 Velocity(BodyId body) const;
    void SetVelocity(BodyId body, Vec2 velocity);
    float AngularVelocity(BodyId body) const;  // degrees per second
    void SetAngularVelocity(BodyId body, float degreesPerSecond);
    // Continuous force at the centre of mass: acts during the next step only. Dynamic bodies only.
    void AddForce(BodyId body, Vec2 force);
    // Instant change of momentum at the centre of mass. Dynamic bodies only.
    void AddImpulse(BodyId body, Vec2 impulse);
    BodyType Type(BodyId body) const;
    // Changing the type keeps contacts that still touch afterwards (no end and begin again).
    void SetBodyType(BodyId body, BodyType type);
    float Mass(BodyId body) const;
    void SetMass(BodyId body, float mass);  // 0 = from density
    float GravityScale(BodyId body) const;
    void SetGravityScale(BodyId body, float scale);
    bool IsAwake(BodyId body) const;
    void SetAwake(BodyId body, bool awake);
    // A switched-off body takes no part in the world: its contacts end, queries miss it.
    void SetBodyEnabled(BodyId body, bool enabled);
    bool IsBodyEnabled(BodyId body) const;

    // The collider's shape is placed on the body through def.shapeToBody. A shape
    // too small to simulate is logged and left out (the collider still exists).
    ColliderId AddCollider(BodyId body, const ColliderDef& def);
    // Its touching contacts end (queued).
    void RemoveCollider(ColliderId collider);
    bool Contains(ColliderId collider) const;
    uint64_t Owner(ColliderId collider) const;
    BodyId BodyOf(ColliderId collider) const;
    // Switching off ends its contacts; switching on inside another collider begins one in the next
    // step.
    void SetColliderEnabled(ColliderId collider, bool enabled);
    bool IsColliderEnabled(ColliderId collider) const;
    // Re-places the shape (the object moved under its body, or its scale or mirroring changed).
    // Contacts that still touch afterwards go on without an end and a begin.
    void SetColliderPlacement(ColliderId collider, const Affine2& shapeToBody);

    // Every collider whose shape overlaps the circle, triggers included, each once.
    std::vector<OverlapHit> OverlapCircle(Vec2 center, float radius, LayerBits mask) const;
    // The same into a list the caller keeps, so a query every step allocates nothing.
    void OverlapCircle(Vec2 center, float radius, LayerBits mask,
                       std::vector<OverlapHit>& hits) const;
    // The first collider along the ray, triggers included; a ray that starts
    // inside a collider reports it at distance 0.
    std::optional<RayHit> RayCast(Vec2 origin, Vec2 direction, float distance,
                                  LayerBits mask) const;
    // The Box2D world underneath, to compare the queries with Box2D's own.
    const b2World& Native() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
