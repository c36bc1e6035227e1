#pragma once

#include <algorithm>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class SceneObject;

// A rotation as a unit quaternion; authored and read as Euler angles in degrees
// (applied z, then x, then y, as game editors do).
struct Quat {
    float w = 1, x = 0, y = 0, z = 0;

    static Quat FromEuler(Vec3 degrees);
    Vec3 ToEuler() const;
    Quat operator*(const Quat& o) const;
    Vec3 Rotate(Vec3 v) const;
    bool operator==(const Quat&) const = default;
};

// Column-major 4x4 matrix for the world transform; rendering and physics use its
// projection onto the x-y plane.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Compose(Vec3 position, const Quat& rotation, Vec3 scale);
    Mat4 operator*(const Mat4& o) const;
    Vec3 TransformPoint(Vec3 p) const;
    Affine2 ProjectXY() const { return {m[0], m[1], m[4], m[5], m[12], m[13]}; }
};

class Transform;

// Hears that a watched transform's world placement changed (through itself or an
// ancestor). It hears it once; the next change is told again only after the
// world placement has been read since.
class TransformObserver {
public:
    virtual void OnTransformMoved(Transform& transform) = 0;

protected:
    ~TransformObserver() = default;
};

// Position, rotation and scale of a scene object relative to its parent. The
// world placement is computed on first read after a change and kept until the
// transform or an ancestor changes again.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return owner_; }

    Vec3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vec3 p) {
        localPosition = p;
        Invalidate();
    }
    Quat LocalRotation() const { return localRotation; }
    void SetLocalRotation(const Quat& q) {
        localRotation = q;
        Invalidate();
    }
    Vec3 LocalScale() const { return localScale; }
    void SetLocalScale(Vec3 s) {
        localScale = s;
        Invalidate();
    }

    Transform* Parent() const { return parent_; }
    const std::vector<Transform*>& Children() const { return children_; }
    // Keeps the world position when keepWorld is true; a null parent makes a root.
    void SetParent(Transform* parent, bool keepWorld = false);
    // For the scene's removal of objects: drops the children that match, in one pass;
    // forgets parent and children without touching them (both are going or gone).
    template <class Pred>
    void DropChildren(Pred leaving) {
        std::erase_if(children_, [&](Transform* t) { return leaving(*t); });
    }
    void DetachFromTree() {
        parent_ = nullptr;
        children_.clear();
    }

    const Mat4& WorldMatrix() const {
        Refresh();
        return world_;
    }
    Affine2 World2D() const { return WorldMatrix().ProjectXY(); }

    Vec2 Position() const;  // world x-y
    Vec3 WorldPosition3() const;
    void SetPosition(Vec2 world);
    Quat Rotation() const;  // world
    void SetRotation(const Quat& world);
    Vec3 LocalEulerAngles() const { return localRotation.ToEuler(); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::FromEuler(degrees)); }
    Vec3 LossyScale() const;
    Vec2 Right() const;  // world x axis projected onto x-y, normalised
    Vec2 Up() const;
    void Translate(Vec2 delta) { SetPosition(Position() + delta); }

    // One observer a transform (null: none); the engine's physics system watches
    // the transforms of its bodies and colliders.
    void SetObserver(TransformObserver* observer) { observer_ = observer; }
    TransformObserver* Observer() const { return observer_; }

private:
    // Marks this transform and its subtree as changed. A changed transform's
    // descendants are all changed too, so the walk stops at one already marked.
    void Invalidate();
    void Refresh() const {
        if (dirty_) Recompute();
    }
    void Recompute() const;

    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale{1, 1, 1};
    SceneObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    TransformObserver* observer_ = nullptr;
    // The world placement, valid while dirty_ is false.
    mutable bool dirty_ = true;
    mutable Mat4 world_;
    mutable Vec3 worldPosition_;
    mutable Quat worldRotation_;
    mutable Vec3 lossyScale_;
};

}  // namespace platform
