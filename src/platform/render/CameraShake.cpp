/*
 * Adds up any number of fading shakes into one camera offset. Shake queues an instance with its
 * own noise seed, and Update ages the instances, sums their noise scaled by the envelope and
 * stores the result for Offset().
 */
#include "platform/render/CameraShake.h"

namespace platform {

namespace {

// Mixes the bits by shifts and wrapping unsigned multiplication, so neighbouring inputs give
// unrelated outputs.
std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

}  // namespace

CameraShake::CameraShake(std::uint32_t seed) : seed_(seed) {
    shakes_.reserve(16);
}

void CameraShake::Shake(float magnitude, float roughness, float fadeInSeconds,
                        float fadeOutSeconds) {
    // The running number started_ goes into the seed, so two shakes with equal settings still
    // wobble differently.
    Instance shake{magnitude,
                   std::max(roughness, 0.0f),
                   std::max(fadeInSeconds, 0.0f),
                   std::max(fadeOutSeconds, 0.0f),
                   0,
                   Hash(seed_ ^ Hash(++started_))};
    shakes_.push_back(shake);
}

void CameraShake::Clear() {
    shakes_.clear();
    offset_ = {};
}

// With fadeIn 0.5 and fadeOut 1, age 0.25 gives 0.5 and age 1 gives 1 - 0.5 = 0.5. A fade of zero
// length is never divided by: the comparison before each division already fails or returns.
float CameraShake::Envelope(const Instance& shake) {
    if (shake.age < shake.fadeIn) return shake.age / shake.fadeIn;
    float tail = shake.age - shake.fadeIn;
    if (tail >= shake.fadeOut) return 0;
    return 1 - tail / shake.fadeOut;
}

// Value noise in [-1, 1]: random values at whole t, eased in between.
float CameraShake::Noise(std::uint32_t seed, float t) {
    float floor = std::floor(t);
    auto cell = static_cast<std::int64_t>(floor);
    auto value = [seed](std::int64_t i) {
        return static_cast<float>(Hash(seed ^ Hash(static_cast<std::uint32_t>(i)))) /
                   4294967295.0f * 2 -
               1;
    };
    float f = t - floor;
    float eased = f * f * (3 - 2 * f);
    return Lerp(value(cell), value(cell + 1), eased);
}

Vec2 CameraShake::Update(float seconds) {
    offset_ = {};
    size_t kept = 0;
    for (size_t i = 0; i < shakes_.size(); ++i) {
        Instance& shake = shakes_[i];
        shake.age += seconds;
        // Ended shakes are skipped and survivors move down to the front, keeping their order; kept
        // never passes i, so no unread entry is overwritten.
        if (shake.age >= shake.fadeIn + shake.fadeOut) continue;
        float strength = shake.magnitude * Envelope(shake);
        float t = shake.age * shake.roughness;
        offset_ += Vec2{Noise(shake.seed, t), Noise(Hash(shake.seed + 1), t)} * strength;
        shakes_[kept++] = shake;
    }
    shakes_.resize(kept);
    return offset_;
}

}  // namespace platform
