#pragma once

#include "platform/core/Math.h"

namespace varnok {

// The plane geometry both missiles steer by.

// The direction of v; a difference shorter than 0.00001 has none (the zero vector).
inline platform::Vec2 Heading(platform::Vec2 v) {
    float length = v.Length();
    return length < 0.00001f ? platform::Vec2{} : v * (1 / length);
}

// The z component of the cross product: positive when b lies counter-clockwise of a.
inline float Cross(platform::Vec2 a, platform::Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

}  // namespace varnok
