#pragma once

#include "platform/core/Declaration.h"
#include "platform/physics/Rigidbody2D.h"

namespace varnok {

// Removes its enemy once it falls faster than the threshold, as off the bottom of
// the level.
class EnemyFalling : public platform::Component {
public:
    platform::ComponentRef<platform::Rigidbody2D> rb;  // the body of its own object, taken on start
    float FallingThreshold = -100;  // vertical speed, world units per second; negative is down
    bool Falling = false;           // it counted as falling on the last frame

    void doSomethingWhenFalling();

    void OnStart() override { rb = GetComponent<platform::Rigidbody2D>(); }
    void OnFrame() override;
    static void Declare(platform::Declaration<EnemyFalling>& d);
};

}  // namespace varnok
