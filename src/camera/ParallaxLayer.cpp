#include "camera/ParallaxLayer.h"

#include "platform/core/FieldCodecs.h"

namespace varnok {

using namespace platform;

void ParallaxLayer::Move(float delta) {
    Vec3 p = GetTransform().LocalPosition();
    p.x -= parallaxFactor * delta;
    GetTransform().SetLocalPosition(p);
}

void ParallaxLayer::Declare(Declaration<ParallaxLayer>& d) {
    d.Field("parallaxFactor", &ParallaxLayer::parallaxFactor)
        .Operation("Move", &ParallaxLayer::Move);
}

VARNOK_COMPONENT(ParallaxLayer);

}  // namespace varnok
