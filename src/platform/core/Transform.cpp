/*
 * Does the rotation and matrix arithmetic for scene objects and keeps each transform's world
 * placement cached. A setter changes a local value and marks the transform and its subtree as
 * changed; the next world read recomputes the placement from the parent's, which is refreshed
 * first. World setters convert their argument into the parent's space and then go through the
 * local setters, so marking and observer calls happen in one place.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cassert>

namespace platform {

Quat Quat::FromEuler(Vec3 d) {
    auto axis = [](float deg, float ax, float ay, float az) {
        float h = deg * kDegToRad * 0.5f;
        float s = std::sin(h);
        return Quat{std::cos(h), ax * s, ay * s, az * s};
    };
    // Applied z first, then x, then y.
    return axis(d.y, 0, 1, 0) * axis(d.x, 1, 0, 0) * axis(d.z, 0, 0, 1);
}

Vec3 Quat::ToEuler() const {
    // Inverse of FromEuler's y * x * z order.
    float sinX = 2 * (w * x - y * z);
    // Rounding can push the value just past 1, where asin would give NaN.
    sinX = Clamp(sinX, -1, 1);
    Vec3 e;
    e.x = std::asin(sinX);
    // Beyond about 89.2 degrees of x, the y and z turns act about nearly the same axis and can't
    // be told apart. The other branch puts the whole turn into y: x 90, y 30, z 10 reads back as x
    // 90, y 20, z 0.
    if (std::fabs(sinX) < 0.9999f) {
        e.y = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
        e.z = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
    } else {
        e.y = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
        e.z = 0;
    }
    // Maps angles to 0..360, so -30 reads as 330; a hair below zero would read as almost 360 and
    // is snapped to 0.
    auto deg = [](float r) {
        float v = r * kRadToDeg;
        if (v < 0) v += 360;
        if (v >= 359.9995f) v = 0;
        return v;
    };
    return {deg(e.x), deg(e.y), deg(e.z)};
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
}

// Computes q * v * inverse(q). The conjugate serves as the inverse only for a unit quaternion.
Vec3 Quat::Rotate(Vec3 v) const {
    Quat p{0, v.x, v.y, v.z};
    Quat inv{w, -x, -y, -z};
    Quat r = (*this) * p * inv;
    return {r.x, r.y, r.z};
}

Mat4 Mat4::Compose(Vec3 t, const Quat& q, Vec3 s) {
    Mat4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    float rot[9] = {1 - 2 * (yy + zz), 2 * (xy + wz),     2 * (xz - wy),
                    2 * (xy - wz),     1 - 2 * (xx + zz), 2 * (yz + wx),
                    2 * (xz + wy),     2 * (yz - wx),     1 - 2 * (xx + yy)};
    // Each column gets its own axis's scale, so a point is scaled first, then rotated, then moved.
    float sc[3] = {s.x, s.y, s.z};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) r.m[c * 4 + row] = rot[c * 3 + row] * sc[c];
    r.m[3] = r.m[7] = r.m[11] = 0;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    r.m[15] = 1;
    return r;
}

// The product applies the right-hand matrix first, which is why Recompute puts the parent on the
// left.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = sum;
        }
    return r;
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    assert(parent != this);
    // Read before the link changes, while the old parent still defines the world position. Only
    // world x-y is restored: local z, rotation and scale stay as they were, so their world values
    // may change.
    Vec3 world = keepWorld ? WorldPosition3() : Vec3{};
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    Invalidate();
    if (keepWorld) SetPosition(world.XY());
}

void Transform::Invalidate() {
    // Stopping here relies on Recompute refreshing the parent before the child is marked clean, so
    // nothing below a changed transform is clean.
    if (dirty_) return;
    dirty_ = true;
    if (observer_) observer_->OnTransformMoved(*this);
    for (Transform* child : children_) child->Invalidate();
}

void Transform::Recompute() const {
    // The same arithmetic, in the same order, as composing the chain on every read.
    Mat4 local = Mat4::Compose(localPosition, localRotation, localScale);
    Vec3 scale = localScale;
    if (parent_) {
        // This call also brings the parent's worldRotation_ up to date, which is read directly
        // below.
        const Mat4& parentWorld = parent_->WorldMatrix();
        world_ = parentWorld * local;
        worldPosition_ = parentWorld.TransformPoint(localPosition);
        worldRotation_ = parent_->worldRotation_ * localRotation;
        // Multiplies plain local scales up the chain, ignoring rotation: 2 under 3 gives 6.
        for (const Transform* t = parent_; t; t = t->parent_)
            scale = {scale.x * t->localScale.x, scale.y * t->localScale.y,
                     scale.z * t->localScale.z};
    } else {
        world_ = local;
        worldPosition_ = localPosition;
        worldRotation_ = localRotation;
    }
    lossyScale_ = scale;
    dirty_ = false;
}

Vec3 Transform::WorldPosition3() const {
    Refresh();
    return worldPosition_;
}

Vec2 Transform::Position() const {
    return WorldPosition3().XY();
}

void Transform::SetPosition(Vec2 world) {
    if (!parent_) {
        SetLocalPosition({world.x, world.y, localPosition.z});
        return;
    }
    // Solve parent * local = world for the x-y part, keeping the local z.
    Affine2 p = parent_->World2D();
    float det = p.Determinant();
    // A parent flattened in x-y has no inverse, so the position is left unchanged.
    if (std::fabs(det) < 1e-12f) return;
    // With an unrotated parent at (10, 0) scaled by 2, world (14, 6) gives d (4, 6), det 4 and
    // local (2, 3).
    Vec2 d{world.x - p.tx, world.y - p.ty};
    SetLocalPosition(
        {(p.d * d.x - p.c * d.y) / det, (-p.b * d.x + p.a * d.y) / det, localPosition.z});
}

Quat Transform::Rotation() const {
    Refresh();
    return worldRotation_;
}

void Transform::SetRotation(const Quat& world) {
    if (!parent_) {
        SetLocalRotation(world);
        return;
    }
    Quat p = parent_->Rotation();
    // Undoes the parent's rotation with its conjugate, so that parent * local gives the world
    // rotation asked for.
    SetLocalRotation(Quat{p.w, -p.x, -p.y, -p.z} * world);
}

Vec3 Transform::LossyScale() const {
    Refresh();
    return lossyScale_;
}

// Taken through the matrix and not the rotation, so a mirrored scale counts: an x scale of -1 on
// an unrotated root gives (-1, 0).
Vec2 Transform::Right() const {
    return World2D().ApplyVector({1, 0}).Normalized();
}
Vec2 Transform::Up() const {
    return World2D().ApplyVector({0, 1}).Normalized();
}

}  // namespace platform
