#pragma once

#include <cstdint>

namespace platform {

// Seeded random numbers with the same sequence on every platform and compiler
// (the standard distributions are implementation-defined, so none is used).
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);

    // Uniform integer in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // Uniform float in [min, max], both ends included.
    float Range(float min, float max);
    float Value() { return Range(0.0f, 1.0f); }
    std::uint32_t NextU32();

private:
    std::uint64_t state_[2] = {};
};

}  // namespace platform
