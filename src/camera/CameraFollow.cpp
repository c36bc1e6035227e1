/*
 * Each physics step picks the object to follow, compares its offset from the camera with the
 * threshold on each axis, and moves the camera toward it by a limited step. The threshold is
 * computed once, at start, while the debug box recomputes it every frame. Target() changes
 * following and rb together, so the speed is read from the body of the object being followed.
 */
#include "camera/CameraFollow.h"

#include <cmath>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/render/OrthographicCamera.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderSystem.h"

namespace varnok {

using namespace platform;

// Half the view less the margin, per axis: orthographic size 5, a 1920 x 1080 output and an offset
// of {3, 2} give x = 5 * 1.78 - 3, about 5.89, and y = 3. Without a main camera the result is
// zero, so any offset counts as outside the dead zone.
Vec3 CameraFollow::calculateThreshold() const {
    const OrthographicCamera* camera = OrthographicCamera::Main(Scene());
    if (!camera) return {};
    SizePixels viewport = Renderer().OutputSize();
    float aspect = viewport.height > 0 ? float(viewport.width) / float(viewport.height) : 16.0f / 9;
    return {camera->orthographicSize * aspect - followOffset.x, camera->orthographicSize - followOffset.y, 0};
}

void CameraFollow::OnStart() {
    Vec3 t = calculateThreshold();
    threshold = {t.x, t.y};
    Target();
}

SceneObject* CameraFollow::Target() {
    SceneObject* current = following.Get();
    if (current && current->ActiveInHierarchy()) return current;
    SceneObject* authored = followObject.Get();
    if (!authored) return nullptr;
    SceneObject* target = authored->ActiveInHierarchy() ? authored : Scene().Find(authored->name);
    // When the search by name finds nothing, the switched-off authored object is followed after
    // all.
    if (!target) target = authored;
    if (target != current) {
        following = target;
        rb = target->GetComponent<Rigidbody2D>();
    }
    return target;
}

void CameraFollow::OnPhysicsStep() {
    SceneObject* target = Target();
    if (!target) return;
    Vec2 p = target->GetTransform().Position();
    Vec3 c = GetTransform().LocalPosition();
    // Each axis is judged alone. One that is outside aims at the target's own coordinate, not at
    // the box's edge: with threshold.x 5, c.x 0 and p.x 6 the goal x is 6.
    Vec3 goal{std::fabs(c.x - p.x) >= threshold.x ? p.x : c.x, std::fabs(c.y - p.y) >= threshold.y ? p.y : c.y, c.z};
    Rigidbody2D* body = rb.Get();
    if (!body) return;  // the follow speed needs the target's body
    float targetSpeed = body->Velocity().Length();
    float followSpeed = targetSpeed > speed ? targetSpeed : speed;
    Vec3 toGoal = goal - c;
    float distance = std::sqrt(toGoal.x * toGoal.x + toGoal.y * toGoal.y + toGoal.z * toGoal.z);
    // At speed 5 and a step of 0.02 seconds the camera moves at most 0.1 units; a goal nearer than
    // that is taken exactly, so it does not overshoot.
    float step = followSpeed * Time().deltaTime;
    GetTransform().SetLocalPosition(distance <= step || distance == 0 ? goal : c + toGoal * (step / distance));
}

void CameraFollow::OnFrame() {
    RenderSystem* rendering = Scene().GetServices().rendering;
    if (!rendering || !rendering->DebugDrawing()) return;
    Vec3 half = calculateThreshold();
    rendering->DrawDebugBox(GetTransform().Position(), {2 * half.x, 2 * half.y}, {0.2f, 0.4f, 1, 1});
}

void CameraFollow::Declare(Declaration<CameraFollow>& d) {
    d.Field("followObject", &CameraFollow::followObject)
        .Field("followOffset", &CameraFollow::followOffset)
        .Field("speed", &CameraFollow::speed)
        .State("threshold", &CameraFollow::threshold)
        .State("rb", &CameraFollow::rb)
        .State("following", &CameraFollow::following);
}

VARNOK_COMPONENT(CameraFollow);

}  // namespace varnok
