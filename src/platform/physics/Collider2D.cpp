/*
 * Links collider components to the physics system and describes their geometry to it. Enabling or
 * refreshing a collider only queues it; the system's next sync attaches it, calling Shape for the
 * geometry. Disabling detaches it at once. The Declare methods list the fields with their
 * permitted ranges, each shape adding its own to the shared ones.
 */
#include "platform/physics/Collider2D.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/PhysicsLimits.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody2D.h"

namespace platform {

// Several calls before a sync queue the collider once. A disabled collider needs no call, since
// OnEnable queues it and the attach reads the fields as they are then.
void Collider2D::Refresh() {
    if (IsActiveAndEnabled()) Physics().MarkDirty(*this);
}

// The reference is set when the collider is attached, so this is null until the sync after
// enabling, and also for a collider that no body carries.
Rigidbody2D* Collider2D::AttachedBody() const {
    SceneObject* o = bodyObject_.Get();
    return o ? o->GetComponent<Rigidbody2D>() : nullptr;
}

void Collider2D::OnEnable() {
    Physics().MarkDirty(*this);
}
// This also clears its place in the pending list, so a collider switched off before the sync is
// not attached.
void Collider2D::OnDisable() {
    Physics().Detach(*this);
}

void Collider2D::Declare(Declaration<Collider2D>& d) {
    d.Field("isTrigger", &Collider2D::isTrigger)
        .Field("offset", &Collider2D::offset)
        .Within(-PhysicsLimits::kMaxCoordinate, PhysicsLimits::kMaxCoordinate)
        .Field("friction", &Collider2D::friction)
        .Within(0, PhysicsLimits::kMaxFriction)
        .Field("bounciness", &Collider2D::bounciness)
        .Within(0, PhysicsLimits::kMaxBounciness)
        .Field("density", &Collider2D::density)
        .Within(0, PhysicsLimits::kMaxDensity);
}

// Only geometry is filled in here; the attach then sets trigger, friction, bounciness, density,
// layer and owner from the component, so a new shape need not.
ColliderDef BoxCollider2D::Shape() const {
    ColliderDef def;
    def.shape = ColliderShape::Box;
    def.size = size;
    def.offset = offset;
    return def;
}

// The range lets size be negative, unlike the circle's radius, which starts at 0.
void BoxCollider2D::Declare(Declaration<BoxCollider2D>& d) {
    d.Inherit<Collider2D>()
        .Field("size", &BoxCollider2D::size)
        .Within(-PhysicsLimits::kMaxSize, PhysicsLimits::kMaxSize);
}

ColliderDef CircleCollider2D::Shape() const {
    ColliderDef def;
    def.shape = ColliderShape::Circle;
    def.radius = radius;
    def.offset = offset;
    return def;
}

void CircleCollider2D::Declare(Declaration<CircleCollider2D>& d) {
    d.Inherit<Collider2D>()
        .Field("radius", &CircleCollider2D::radius)
        .Within(0, PhysicsLimits::kMaxSize);
}

ColliderDef PolygonCollider2D::Shape() const {
    ColliderDef def;
    def.shape = ColliderShape::Polygon;
    def.points = points;
    // The points stay relative to the offset, so whoever reads the definition must add it, as the
    // debug drawing does.
    def.offset = offset;
    return def;
}

void PolygonCollider2D::Declare(Declaration<PolygonCollider2D>& d) {
    d.Inherit<Collider2D>()
        .Field("points", &PolygonCollider2D::points)
        .Within(-PhysicsLimits::kMaxCoordinate, PhysicsLimits::kMaxCoordinate);
}

ColliderDef CapsuleCollider2D::Shape() const {
    ColliderDef def;
    def.shape = ColliderShape::Capsule;
    def.size = size;
    def.direction = direction;
    def.offset = offset;
    return def;
}

void CapsuleCollider2D::Declare(Declaration<CapsuleCollider2D>& d) {
    d.Inherit<Collider2D>()
        .Field("size", &CapsuleCollider2D::size)
        .Within(-PhysicsLimits::kMaxSize, PhysicsLimits::kMaxSize)
        .Field("direction", &CapsuleCollider2D::direction);
}

// Collider2D is not listed because its pure virtual Shape makes it abstract.
VARNOK_COMPONENT(BoxCollider2D);
VARNOK_COMPONENT(CircleCollider2D);
VARNOK_COMPONENT(PolygonCollider2D);
VARNOK_COMPONENT(CapsuleCollider2D);

}  // namespace platform
