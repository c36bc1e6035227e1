#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// The vehicle's door area: tells GameControl whether the player stands in it.
class CarDoor : public platform::Component {
public:
    void OnTriggerBegin(platform::SceneObject& other) override;
    void OnTriggerEnd(platform::SceneObject& other) override;
    static void Declare(platform::Declaration<CarDoor>& d);
};

}  // namespace varnok
