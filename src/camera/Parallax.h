#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// One strip of an endless repeating background: follows a share of the camera's
// x and, whenever the camera has run a whole sprite width past its reference
// point, moves that point on by one width, so a sprite flanked by copies (its
// children) covers the view forever.
class Parallax : public platform::Component {
public:
    platform::ObjectRef cam;
    float parallaxEffect = 0;  // 0: fixed in the world, 1: moves with the camera

    void OnStart() override;
    void OnPhysicsStep() override;
    static void Declare(platform::Declaration<Parallax>& d);

private:
    float length = 0;    // width of the own sprite, world units
    float startpos = 0;  // reference x, walks in steps of length
};

}  // namespace varnok
