#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// Removes its object once it has left the main camera's view by more than
// `margin` world units (a shot that flew off screen hits nothing the player
// cannot see). Nothing is shown where it goes.
class DestroyOffscreen : public platform::Component {
public:
    float margin = 1;  // world units beyond the view's edges

    void OnFrame() override;
    static void Declare(platform::Declaration<DestroyOffscreen>& d);
};

}  // namespace varnok
