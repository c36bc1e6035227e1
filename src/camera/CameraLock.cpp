/*
 * Decides each frame whether the arena view or the follow camera is in charge, and glides the view
 * while the arena holds it. The trigger callbacks only record `inside`; OnFrame combines that with
 * the state of `until` and calls Engage when the answer differs from `engaged`. Engage swaps which
 * of the camera's two components is enabled, and the glide then moves the marker rather than the
 * camera.
 */
#include "camera/CameraLock.h"

#include "camera/Camera.h"
#include "camera/CameraFollow.h"
#include "platform/core/FieldCodecs.h"

namespace varnok {

using namespace platform;

void CameraLock::OnStart() {
    // The level starts following the player; the arena's view waits for him.
    SceneObject* camera = mainCamera.Get();
    if (Camera* fixed = camera ? camera->GetComponent<Camera>() : nullptr) fixed->SetEnabled(false);
}

void CameraLock::OnTriggerBegin(SceneObject& other) {
    if (other.CompareTag("Player")) inside = true;
}

void CameraLock::OnTriggerEnd(SceneObject& other) {
    if (other.CompareTag("Player")) inside = false;
}

void CameraLock::OnFrame() {
    SceneObject* guard = until.Get();
    // A set `until` that yields no object, or an object inactive in the hierarchy, releases the
    // camera.
    bool wanted = inside && (!until.IsSet() || (guard && guard->ActiveInHierarchy()));
    if (wanted != engaged) Engage(wanted);
    SceneObject* marker = view.Get();
    SceneObject* rest = point.Get();
    if (!engaged || !marker || !rest) return;
    Vec2 at = marker->GetTransform().Position();
    Vec2 to = rest->GetTransform().Position();
    Vec2 way = to - at;
    float step = speed * Time().deltaTime;
    float length = way.Length();
    // The last step lands exactly on the point, which also keeps a length of 0 out of the
    // division. At speed 12 and a 0.02 s frame the step is 0.24, so from 0.6 away the marker
    // covers 40 percent of the way.
    marker->GetTransform().SetPosition(length <= step ? to : at + way * (step / length));
}

// The early returns leave `engaged` as it was, so OnFrame tries the swap again next frame.
void CameraLock::Engage(bool on) {
    SceneObject* camera = mainCamera.Get();
    SceneObject* marker = view.Get();
    if (!camera || !marker) return;
    Camera* fixed = camera->GetComponent<Camera>();
    CameraFollow* follow = camera->GetComponent<CameraFollow>();
    if (!fixed) return;
    // The glide starts where the camera is, so the view never jumps.
    if (on) marker->GetTransform().SetPosition(camera->GetTransform().Position());
    fixed->SetEnabled(on);
    if (follow) follow->SetEnabled(!on);
    engaged = on;
}

void CameraLock::Declare(Declaration<CameraLock>& d) {
    d.Field("mainCamera", &CameraLock::mainCamera)
        .Field("view", &CameraLock::view)
        .Field("point", &CameraLock::point)
        .Field("until", &CameraLock::until)
        .Field("speed", &CameraLock::speed)
        .State("inside", &CameraLock::inside)
        .State("engaged", &CameraLock::engaged);
}

VARNOK_COMPONENT(CameraLock);

}  // namespace varnok
