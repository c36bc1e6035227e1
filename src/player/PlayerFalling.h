#pragma once

#include "platform/core/Declaration.h"
#include "platform/physics/Rigidbody2D.h"

namespace varnok {

// Ends the game when the watched body falls faster than the threshold: no death
// is counted, the game-over panel shows and time stops.
class PlayerFalling : public platform::Component {
public:
    platform::ComponentRef<platform::Rigidbody2D> rb;
    float FallingThreshold = -10;  // vertical speed, units per second
    bool Falling = false;
    platform::ObjectRef gameOver;
    platform::ObjectRef UiController;
    platform::ObjectRef Menu;
    platform::ObjectRef pauseButton;

    void OnFrame() override;
    void doSomethingWhenFalling();
    static void Declare(platform::Declaration<PlayerFalling>& d);
};

}  // namespace varnok
