#pragma once

#include "platform/core/Declaration.h"
#include "platform/ui/Text.h"

namespace varnok {

// Time taken, counted on the physics tick: it stops while the game is paused.
class TimeTaken : public platform::Component {
public:
    platform::ComponentRef<platform::ui::Text> scoreText;
    float scoreValue = 0;               // the running value
    float pointIncreasedPerSecond = 1;  // growth per second of game time

    void OnPhysicsStep() override;
    static void Declare(platform::Declaration<TimeTaken>& d);
};

}  // namespace varnok
