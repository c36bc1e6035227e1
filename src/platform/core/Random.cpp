/*
 * Expands a seed into 128 bits of state with SplitMix, advances that state once per draw, and
 * scales the 32-bit result to an integer or float range.
 */
#include "platform/core/Random.h"

namespace platform {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    state_[0] = SplitMix(seed);
    state_[1] = SplitMix(seed);
}

std::uint32_t Random::NextU32() {
    // xorshift128+
    std::uint64_t s1 = state_[0];
    const std::uint64_t s0 = state_[1];
    state_[0] = s0;
    s1 ^= s1 << 23;
    state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return static_cast<std::uint32_t>((state_[1] + s0) >> 32);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Going through 64 bits keeps a span wider than an int from overflowing. With min -3,
    // maxExclusive 2 and a draw of 0x80000000, (draw * 5) >> 32 is 2, giving -1.
    std::uint64_t span = std::uint64_t(std::int64_t(maxExclusive) - min);
    return static_cast<int>(min + std::int64_t((std::uint64_t(NextU32()) * span) >> 32));
}

float Random::Range(float min, float max) {
    double unit = double(NextU32()) / 4294967295.0;
    return static_cast<float>(min + (double(max) - min) * unit);
}

}  // namespace platform
