#pragma once

#include <cmath>

namespace platform {

// The world's sane range. Data past it is refused where it is loaded (naming the file
// and the value's path); values that code hands to the physics world are clamped into
// it there, with a log line, so none ever reaches the physics library's own checks
// (which end the program).
struct PhysicsLimits {
    static constexpr float kMaxCoordinate =
        1.0e6f;                                   // positions, offsets, outline points: world units
    static constexpr float kMaxSize = 1.0e5f;     // a collider's width, height or radius
    static constexpr float kMaxScale = 1.0e4f;    // an object's scale on each axis
    static constexpr float kMaxGravity = 1.0e4f;  // the world's gravity on each axis, units/s²
    static constexpr float kMaxGravityScale = 1.0e3f;  // a body's multiple of the world's gravity
    static constexpr float kMaxSpeed = 1.0e5f;    // units/s on each axis, degrees/s for turning
    static constexpr float kMaxPush = 1.0e9f;     // a force or impulse on each axis
    static constexpr float kMaxMass = 1.0e9f;     // kg
    static constexpr float kMaxDensity = 1.0e6f;  // kg per square unit
    static constexpr float kMaxDrag = 1.0e3f;     // linear and angular damping
    static constexpr float kMaxFriction = 1.0e3f;
    static constexpr float kMaxBounciness = 1.0e3f;

    // v when it lies in lo..hi; otherwise the bound on its side (for NaN: 0 when the
    // range holds it, else lo), and clamped is set.
    static float Clamp(float v, float lo, float hi, bool& clamped) {
        if (v >= lo && v <= hi) return v;
        clamped = true;
        if (v > hi) return hi;
        if (v < lo) return lo;
        return lo <= 0 && hi >= 0 ? 0.0f : lo;
    }
};

}  // namespace platform
