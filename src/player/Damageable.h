#pragma once

namespace varnok {

// What the player's bullets hurt: a health that takes the damage of a hit. The
// enemies' healths are these; the bullet knows only this side of them.
class Damageable {
public:
    virtual void TakeDamage(float damage) = 0;

protected:
    ~Damageable() = default;
};

}  // namespace varnok
