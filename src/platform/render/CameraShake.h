#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

// Overlapping camera shakes. Each shake rises from nothing to its magnitude over its
// fade-in, falls back over its fade-out and ends; the offsets of all running shakes add up.
// The wobble is smooth value noise drawn from the seed, so a run replays exactly.
class CameraShake {
public:
    explicit CameraShake(std::uint32_t seed = 1);

    // magnitude: the largest offset in world units; roughness: noise cycles per second.
    void Shake(float magnitude, float roughness, float fadeInSeconds, float fadeOutSeconds);
    // Advances every shake, drops the ones that ended and returns the summed offset.
    Vec2 Update(float seconds);

    Vec2 Offset() const { return offset_; }
    int ActiveShakes() const { return static_cast<int>(shakes_.size()); }
    void Clear();

private:
    struct Instance {
        float magnitude, roughness, fadeIn, fadeOut;
        float age = 0;
        std::uint32_t seed;
    };
    static float Envelope(const Instance& shake);
    static float Noise(std::uint32_t seed, float t);

    std::vector<Instance> shakes_;
    std::uint32_t seed_;
    std::uint32_t started_ = 0;
    Vec2 offset_;
};

}  // namespace platform
