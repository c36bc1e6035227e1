#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// A ledge walker: moves along its own x axis and turns round (half a turn about
// y) as soon as a downward probe from groundDetection, ahead of its feet, finds
// no ground; its rotation alone decides where it walks next.
class EnemyAi : public platform::Component {
public:
    float speed = 0;     // world units per second along its own x axis
    float distance = 0;  // length of the downward ground probe, world units
    platform::ObjectRef groundDetection;

    void OnFrame() override;
    static void Declare(platform::Declaration<EnemyAi>& d);

private:
    bool movingRight = true;
};

}  // namespace varnok
