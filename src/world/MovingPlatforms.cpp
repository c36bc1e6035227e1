#include "world/MovingPlatforms.h"

#include <cmath>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Time.h"

namespace varnok {

using namespace platform;

void MovingPlatforms::OnFrame() {
    constexpr float pi = 3.1415927f;
    // The physics clock, so the height changes in physics-step increments even
    // when frames come faster.
    auto t = static_cast<float>(Time().fixedTime);
    tempPos = posOffset;
    tempPos.y = posOffset.y + amplitude * std::sin(t * pi * frequency);
    GetTransform().SetPosition(tempPos.XY());
}

void MovingPlatforms::Declare(Declaration<MovingPlatforms>& d) {
    d.Field("amplitude", &MovingPlatforms::amplitude)
        .Field("frequency", &MovingPlatforms::frequency)
        .State("posOffset", &MovingPlatforms::posOffset)
        .State("tempPos", &MovingPlatforms::tempPos);
}

VARNOK_COMPONENT(MovingPlatforms);

}  // namespace varnok
