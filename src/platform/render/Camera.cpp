/*
 * Converts between output pixels and world units for a view centred on its object's position, and
 * registers the camera with the scene's render system. The view methods share one scale,
 * PixelsPerUnit, so ScreenToWorld and WorldToScreen undo each other at the same output size.
 * OnCreate registers; OnDestroy or the destructor unregisters.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

namespace platform {

namespace {
// Output pixels per world unit when this camera fills the output's height.
float PixelsPerUnit(const Camera& camera, SizePixels output) {
    // orthographicSize is half the visible height: size 5.5 on an output 1100 pixels high gives
    // 100 pixels per unit. The lower limit keeps a zero or negative size from dividing by zero or
    // flipping the view.
    return output.height / (2 * std::max(camera.orthographicSize, 1e-4f));
}
}  // namespace

Vec2 Camera::Center() const {
    return GetTransform().Position();
}

WorldBounds Camera::VisibleBounds() const {
    SizePixels output = Renderer().OutputSize();
    float k = PixelsPerUnit(*this, output);
    Vec2 half{output.width * 0.5f / k, output.height * 0.5f / k};
    Vec2 c = Center();
    return {c - half, c + half};
}

Vec2 Camera::ScreenToWorld(Vec2 screen) const {
    SizePixels output = Renderer().OutputSize();
    float k = PixelsPerUnit(*this, output);
    Vec2 c = Center();
    return {(screen.x - output.width * 0.5f) / k + c.x, (output.height * 0.5f - screen.y) / k + c.y};
}

Vec2 Camera::WorldToScreen(Vec2 world) const {
    SizePixels output = Renderer().OutputSize();
    float k = PixelsPerUnit(*this, output);
    Vec2 c = Center();
    return {(world.x - c.x) * k + output.width * 0.5f, output.height * 0.5f - (world.y - c.y) * k};
}

void Camera::OnCreate() {
    system_ = Scene().GetServices().rendering;
    if (system_) system_->Add(*this);
}

void Camera::OnDestroy() {
    if (system_) system_->Remove(*this);
    system_ = nullptr;
}

Camera::~Camera() {
    if (system_) system_->Remove(*this);
}

void Camera::Declare(Declaration<Camera>& d) {
    d.Field("orthographicSize", &Camera::orthographicSize).Field("backgroundColor", &Camera::backgroundColor);
}

VARNOK_COMPONENT(Camera);

}  // namespace platform
