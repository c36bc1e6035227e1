/*
 * Copies a target's world position to its own object each frame; without a target the object stays
 * where it is.
 */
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
    // The target's world position, wherever the camera hangs.
    Transform& t = GetTransform();
    // Depth is set in local space and only when it differs; the move below then sets x and y.
    if (Vec3 local = t.LocalPosition(); local.z != kDepth)
        t.SetLocalPosition({local.x, local.y, kDepth});
    t.SetPosition(followed->GetTransform().Position());
}

void Camera::Declare(Declaration<Camera>& d) {
    d.Field("target", &Camera::target);
}

VARNOK_COMPONENT(Camera);

}  // namespace varnok
