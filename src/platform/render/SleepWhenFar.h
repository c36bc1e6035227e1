#pragma once

#include "platform/core/Declaration.h"

namespace platform {

class RenderSystem;

// Switches its object off while the object lies more than margin world units to
// the left or right of the main camera's view, and on again once it comes that
// near: a part of a long level far from the player costs no physics, drawing or
// frame work. The object spans width units to the right of its position (a level
// part that begins at its origin). Put it on an object whose active flag nothing
// else sets. Only the horizontal distance counts, and an object is placed once,
// where it is when it is made: it suits what does not move, such as a part of
// the level and what stands on it.
class SleepWhenFar : public Component {
public:
    float width = 0;    // world units to the right of the object's position
    float margin = 10;  // world units beyond either side of the view

    void OnCreate() override;
    void OnDestroy() override;
    ~SleepWhenFar() override;

    static void Declare(Declaration<SleepWhenFar>& d);

private:
    friend class RenderSystem;
    RenderSystem* system_ = nullptr;
    bool placed_ = false;
    int firstBucket_ = 0, lastBucket_ = -1;  // the stretches of the world it wakes in
    int bucketsInView_ = 0;
};

}  // namespace platform
