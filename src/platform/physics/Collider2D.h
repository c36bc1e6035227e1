#pragma once

#include "platform/core/Declaration.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

class Rigidbody2D;
struct TransformWatch;

// A shape of the nearest body among its object and ancestors; without one it is
// a static collider. Its physics layer is its object's layer.
class Collider2D : public Component {
public:
    bool isTrigger = false;
    Vec2 offset;
    float friction = 0.4f;
    float bounciness = 0;
    float density = 1;

    // Rebuilds the shape after a field changed in code.
    void Refresh();
    Rigidbody2D* AttachedBody() const;
    ColliderId Collider() const { return collider_; }
    // The shape in the object's own space.
    virtual ColliderDef Shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    static void Declare(Declaration<Collider2D>& d);

private:
    friend class PhysicsSystem;
    ColliderId collider_;
    // Its own body when no Rigidbody2D carries it: a static body at the origin
    // with the shape in world space until the object first moves, then a
    // kinematic body that follows the object, the shape placed on it by what
    // the object's placement adds to a turn and a shift (scale, mirroring).
    BodyId ownBody_;
    bool ownBodyMoves_ = false;
    Vec2 stepPosition_;  // the moving own body at the end of the last step
    float stepAngle_ = 0;
    ObjectRef bodyObject_;  // the object whose Rigidbody2D carries it
    Rigidbody2D* carrier_ =
        nullptr;         // that Rigidbody2D while it has its body (cleared when the body goes)
    Affine2 placement_;  // the shape's placement on its body
    Affine2 ownWorld_;   // the world placement its own body's shape was last given
    TransformWatch* watch_ = nullptr;
    std::size_t registryIndex_ = 0;
    std::size_t pendingIndex_ = 0;
    bool dirty_ = false;  // waiting in the pending list to be (re)attached
    bool registered_ = false;
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};
    ColliderDef Shape() const override;
    static void Declare(Declaration<BoxCollider2D>& d);
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
    ColliderDef Shape() const override;
    static void Declare(Declaration<CircleCollider2D>& d);
};

class PolygonCollider2D : public Collider2D {
public:
    std::vector<Vec2> points;
    ColliderDef Shape() const override;
    static void Declare(Declaration<PolygonCollider2D>& d);
};

template <>
struct EnumNames<CapsuleDirection> {
    static constexpr std::pair<CapsuleDirection, const char*> names[] = {
        {CapsuleDirection::Vertical, "Vertical"}, {CapsuleDirection::Horizontal, "Horizontal"}};
};

class CapsuleCollider2D : public Collider2D {
public:
    Vec2 size{0.5f, 1};
    CapsuleDirection direction = CapsuleDirection::Vertical;
    ColliderDef Shape() const override;
    static void Declare(Declaration<CapsuleCollider2D>& d);
};

}  // namespace platform
