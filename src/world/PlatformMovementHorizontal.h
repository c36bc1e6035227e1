#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// Travels back and forth between two marker objects, heading first for startPos.
// The markers are read every frame, so moving one moves the path. With debug
// drawing on, a line joins the two markers.
class PlatformMovementHorizontal : public platform::Component {
public:
    platform::ObjectRef pos1;
    platform::ObjectRef pos2;
    float speed = 0;  // world units per second
    platform::ObjectRef startPos;

    void OnStart() override;
    void OnFrame() override;
    static void Declare(platform::Declaration<PlatformMovementHorizontal>& d);

private:
    platform::Vec3 nextPos;
};

}  // namespace varnok
