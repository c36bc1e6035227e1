#include "camera/Camera.h"

#include "platform/core/FieldCodecs.h"

namespace varnok {

using namespace platform;

namespace {
constexpr float kDepth = -20;
}  // namespace

void Camera::OnFrame() {
    SceneObject* followed = target.Get();
    if (!followed) return;
    Vec2 p = followed->GetTransform().Position();
    GetTransform().SetLocalPosition({p.x, p.y, kDepth});
}

void Camera::Declare(Declaration<Camera>& d) {
    d.Field("target", &Camera::target);
}

VARNOK_COMPONENT(Camera);

}  // namespace varnok
