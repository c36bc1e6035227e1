#pragma once

#include <vector>

#include "camera/ParallaxCamera.h"
#include "camera/ParallaxLayer.h"
#include "platform/core/Declaration.h"

namespace varnok {

// A background of layers (its direct children with a ParallaxLayer), each moved
// by the camera's horizontal movement times its own factor.
class ParallaxBackground : public platform::Component {
public:
    platform::ComponentRef<ParallaxCamera> parallaxCamera;  // the main camera's when unset

    // Rebuilds the layer list from the children and names each layer "Layer-<child index>".
    void SetLayers();
    // Passes the camera's movement to every layer, in list order.
    void Move(float delta);

    void OnStart() override;
    static void Declare(platform::Declaration<ParallaxBackground>& d);

private:
    std::vector<platform::ComponentRef<ParallaxLayer>> parallaxLayers;
};

}  // namespace varnok
