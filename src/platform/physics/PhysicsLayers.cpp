/*
 * Keeps the layer names and a bit matrix of which layers collide, where bit b of row a answers for
 * the pair. Load rebuilds both from authored lists, names first because the pairs are resolved
 * through them. Writes go to both halves of the matrix, so a lookup needs one row only. Masks
 * handed out are trimmed to the layers that exist.
 */
#include "platform/physics/PhysicsLayers.h"

#include <cassert>

#include "platform/core/Log.h"

namespace platform {

PhysicsLayers::PhysicsLayers() : names_{"Default"} {
    // Every bit is set, even for indices without a layer; CollisionMask trims those.
    collides_.fill(~LayerBits{0});
}

bool PhysicsLayers::Load(Log& log, std::string_view source, const std::vector<std::string>& names,
                         const std::vector<std::pair<std::string, std::string>>& ignoredPairs) {
    bool ok = true;
    auto fault = [&](const std::string& what) {
        log.Error(std::string(source) + ": physics layers: " + what);
        ok = false;
    };

    names_.clear();
    collides_.fill(~LayerBits{0});
    for (size_t i = 0; i < names.size(); ++i) {
        if (i >= static_cast<size_t>(kMaxLayers)) {
            fault("at most " + std::to_string(kMaxLayers) + " layers, " +
                  std::to_string(names.size()) + " given; the rest are left out");
            break;
        }
        const std::string& name = names[i];
        // Only names accepted so far are searched, so the first use keeps the name. Empty names
        // may repeat.
        if (!name.empty() && IndexOf(name) >= 0) {
            fault("layer " + std::to_string(i) + " repeats the name \"" + name +
                  "\"; it is left unnamed");
            // The empty entry holds the index, so later layers don't shift: with "A", "A", "B",
            // layer "B" stays at 2.
            names_.emplace_back();
            continue;
        }
        names_.push_back(name);
    }
    // Layer 0 thus exists even when no names are given.
    if (names_.empty()) names_.push_back("Default");

    for (const auto& [first, second] : ignoredPairs) {
        int a = IndexOf(first), b = IndexOf(second);
        if (a < 0 || b < 0) {
            fault("the pair (\"" + first + "\", \"" + second + "\") names an unknown layer \"" +
                  (a < 0 ? first : second) + "\"");
            continue;
        }
        // A pair naming one layer twice stops that layer colliding with itself.
        SetCollide(a, b, false);
    }
    return ok;
}

int PhysicsLayers::IndexOf(std::string_view name) const {
    if (name.empty()) return -1;
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    return -1;
}

bool PhysicsLayers::Collide(int a, int b) const {
    // Checked only in builds with asserts on, so callers must pass existing layers.
    assert(IsValid(a) && IsValid(b));
    return (collides_[static_cast<size_t>(a)] & Bit(b)) != 0;
}

void PhysicsLayers::SetCollide(int a, int b, bool collide) {
    assert(IsValid(a) && IsValid(b));
    if (collide) {
        collides_[static_cast<size_t>(a)] |= Bit(b);
        collides_[static_cast<size_t>(b)] |= Bit(a);
    } else {
        collides_[static_cast<size_t>(a)] &= ~Bit(b);
        collides_[static_cast<size_t>(b)] &= ~Bit(a);
    }
}

LayerBits PhysicsLayers::CollisionMask(int layer) const {
    assert(IsValid(layer));
    return collides_[static_cast<size_t>(layer)] & AllLayers();
}

LayerBits PhysicsLayers::AllLayers() const {
    // Three layers give (1 << 3) - 1 = 7. Shifting a 32-bit value by 32 is undefined, hence the
    // separate case.
    return Count() >= 32 ? ~LayerBits{0} : (Bit(Count()) - 1);
}

LayerBits PhysicsLayers::DefaultQueryMask() const {
    int ignore = IndexOf(kIgnoreRaycast);
    // The test for -1 must come before Bit, as a negative shift is undefined.
    return ignore < 0 ? AllLayers() : (AllLayers() & ~Bit(ignore));
}

}  // namespace platform
