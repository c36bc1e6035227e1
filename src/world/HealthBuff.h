#pragma once

#include "world/PowerUpEffect.h"

namespace varnok {

// Hands amount to the target's hearts.
class HealthBuff : public PowerUpEffect {
public:
    int amount = 0;

    void Apply(platform::SceneObject& target) const override;
    static void Declare(platform::AssetDeclaration<HealthBuff>& d) {
        d.Field("amount", &HealthBuff::amount);
    }
};

}  // namespace varnok
