#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// One layer of a ParallaxBackground: follows a share of the camera's movement.
class ParallaxLayer : public platform::Component {
public:
    float parallaxFactor = 0;  // 0: fixed in the world, 1: moves with the camera

    // delta: the camera's old x less its new x.
    void Move(float delta);
    static void Declare(platform::Declaration<ParallaxLayer>& d);
};

}  // namespace varnok
