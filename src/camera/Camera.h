#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// Puts its object exactly over a target every frame, at a fixed depth.
class Camera : public platform::Component {
public:
    platform::ObjectRef target;

    void OnFrame() override;
    static void Declare(platform::Declaration<Camera>& d);
};

}  // namespace varnok
