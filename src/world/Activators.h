#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// A zone that opens a way: the player walking in switches blockWay1 on, for good.
class Activators : public platform::Component {
public:
    platform::ObjectRef blockWay1;

    void OnTriggerBegin(platform::SceneObject& other) override;
    static void Declare(platform::Declaration<Activators>& d);
};

}  // namespace varnok
