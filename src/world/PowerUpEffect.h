#pragma once

#include "platform/data/DataAsset.h"

namespace varnok {

// What an effect pickup does to the object that touched it; shared data in
// assets/data/ ({"type": "HealthBuff", "amount": 1}).
class PowerUpEffect : public platform::DataAsset {
public:
    virtual void Apply(platform::SceneObject& target) const = 0;
};

}  // namespace varnok
