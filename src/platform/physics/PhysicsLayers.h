#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Log;

// One bit per layer index.
using LayerBits = uint32_t;

// Named collision layers and the matrix of which pairs collide.
//
// Built from authored data: a list of names, where the position is the layer's
// index and an empty name leaves that index unnamed, and a list of name pairs
// that do NOT collide; every other pair collides. A default-built set has the
// single layer "Default" (index 0), which collides with itself.
class PhysicsLayers {
public:
    static constexpr int kMaxLayers = 16;
    static constexpr std::string_view kIgnoreRaycast = "IgnoreRaycast";

    PhysicsLayers();

    // Replaces the layers with the authored ones. Every fault (too many names, a
    // name used twice, a pair naming an unknown layer) is one log line naming
    // `source`; the faulty entry is left out, the rest is kept, and the result is false.
    bool Load(Log& log, std::string_view source, const std::vector<std::string>& names,
              const std::vector<std::pair<std::string, std::string>>& ignoredPairs);

    int Count() const { return static_cast<int>(names_.size()); }
    const std::string& Name(int layer) const { return names_[static_cast<size_t>(layer)]; }
    int IndexOf(std::string_view name) const;  // -1 for an unknown or empty name
    bool IsValid(int layer) const { return layer >= 0 && layer < Count(); }

    bool Collide(int a, int b) const;
    void SetCollide(int a, int b, bool collide);  // symmetric
    LayerBits CollisionMask(int layer) const;     // the layers that `layer` collides with

    // Every layer but the one named "IgnoreRaycast" (when there is one).
    LayerBits DefaultQueryMask() const;
    LayerBits AllLayers() const;
    static constexpr LayerBits Bit(int layer) { return LayerBits{1} << layer; }

private:
    std::vector<std::string> names_;
    std::array<LayerBits, kMaxLayers> collides_{};
};

}  // namespace platform
