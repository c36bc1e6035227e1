#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// Bobs up and down about its start position; x and z stay pinned there.
class MovingPlatforms : public platform::Component {
public:
    float amplitude = 0.5f;  // world units above and below the start
    float frequency = 1;     // one full bob takes 2 / frequency seconds

    void OnStart() override { posOffset = GetTransform().WorldPosition3(); }
    void OnFrame() override;
    static void Declare(platform::Declaration<MovingPlatforms>& d);

private:
    platform::Vec3 posOffset;
    platform::Vec3 tempPos;
};

}  // namespace varnok
