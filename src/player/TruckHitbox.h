#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// A trigger area of the vehicle that an enemy's touch removes, once.
class TruckHitbox : public platform::Component {
public:
    void OnTriggerBegin(platform::SceneObject& other) override;
    static void Declare(platform::Declaration<TruckHitbox>& d);
};

}  // namespace varnok
