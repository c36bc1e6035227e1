/*
 * Provides small value types for vectors, colours and 2D affine maps, and scalar helpers for
 * rounding, blending and stepping. Vectors start at zero and a map starts as the identity; the
 * degenerate cases of normalizing and inverting fall back on these same values. Angles are given
 * in degrees and converted where a map is built.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace platform {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    Vec2 Normalized() const {
        float l = Length();
        // A length of 1e-6 or less gives the zero vector instead of dividing by almost nothing, so
        // callers cannot count on a unit length.
        return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{};
    }
};

inline float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
inline float Distance(Vec2 a, Vec2 b) {
    return (a - b).Length();
}

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 XY() const { return {x, y}; }
};

// An RGBA colour with components in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

// A 2D affine map: the projection of a world transform onto the x-y plane.
// Maps p to (a*p.x + c*p.y + tx, b*p.x + d*p.y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // For directions and offsets: the translation is left out, as moving the origin does not
    // change them.
    constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    constexpr float Determinant() const { return a * d - b * c; }
    // Scaling by (-1, 1) has determinant -1 and mirrors; scaling by (-1, -1) has 1 and is only a
    // half turn.
    constexpr bool Mirrored() const { return Determinant() < 0; }
    constexpr bool operator==(const Affine2&) const = default;

    // This map after o: (this * o)(p) = this(o(p)).
    constexpr Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr Affine2 Inverse() const {
        float det = Determinant();
        // A map that flattens the plane has no inverse and yields the identity; a caller that must
        // tell the two apart checks Determinant() first.
        if (det == 0) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The translation goes through the inverted linear part: a = 2, tx = 6 gives ia = 0.5 and
        // a new tx of -3, so x = 1 maps to 8 and back to 1.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    static Affine2 RotationTranslation(float degrees, Vec2 t) {
        float r = degrees * kDegToRad, cs = std::cos(r), sn = std::sin(r);
        // The columns are the turned axes: 90 degrees takes (1, 0) to about (0, 1).
        return {cs, sn, -sn, cs, t.x, t.y};
    }
    // Compares by absolute difference, translation included, so eps does not scale with large
    // coordinates. A NaN entry makes it false.
    bool Near(const Affine2& o, float eps = 1e-5f) const {
        return std::fabs(a - o.a) < eps && std::fabs(b - o.b) < eps && std::fabs(c - o.c) < eps &&
               std::fabs(d - o.d) < eps && std::fabs(tx - o.tx) < eps && std::fabs(ty - o.ty) < eps;
    }
};

// The upper bound is applied last, so hi wins if lo is greater than hi.
inline float Clamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}
// std::lround of a float, halves away from zero, without the call it makes (a float and
// a half add exactly in double; 0 for a NaN, and at most two billion either way).
inline int RoundHalfAway(float v) {
    // std::min returns its first argument when the comparison fails, so a NaN survives to the test
    // below instead of turning into 2e9. The cap keeps the cast within int. For -2.5, up is 3.0
    // and the result -3.
    const double up = std::min(static_cast<double>(std::fabs(v)) + 0.5, 2e9);
    if (!(up >= 0)) return 0;
    return v >= 0 ? static_cast<int>(up) : -static_cast<int>(up);
}
// t is not clamped: values outside 0 to 1 go past the ends.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float MoveTowards(float current, float target, float maxDelta) {
    // Returning target itself when it is within reach prevents overshooting: from 9 towards 10 by
    // 3 gives 10, not 12.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace platform
