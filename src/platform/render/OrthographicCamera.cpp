/*
 * Converts between output pixels and world units for a camera centred on its object's position.
 * All conversions share one scale from PixelsPerUnit, taken from the output height, so a wider
 * output shows more of the world sideways. The camera registers with the render system on creation
 * and leaves it on destruction.
 */
#include "platform/render/OrthographicCamera.h"

#include <algorithm>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

namespace platform {

namespace {
// Output pixels per world unit when this camera fills the output's height.
float PixelsPerUnit(const OrthographicCamera& camera, SizePixels output) {
    // With a height of 720 and a size of 5 this is 720 / 10 = 72 pixels per unit. The lower limit
    // keeps a zero or negative size from dividing by zero or flipping the view.
    return output.height / (2 * std::max(camera.orthographicSize, 1e-4f));
}
}  // namespace

OrthographicCamera* OrthographicCamera::Main(const platform::Scene& scene) {
    RenderSystem* rendering = scene.GetServices().rendering;
    return rendering ? rendering->MainCamera() : nullptr;
}

Vec2 OrthographicCamera::Center() const {
    return GetTransform().Position();
}

WorldBounds OrthographicCamera::VisibleBounds() const {
    SizePixels output = Renderer().OutputSize();
    float k = PixelsPerUnit(*this, output);
    Vec2 half{output.width * 0.5f / k, output.height * 0.5f / k};
    Vec2 c = Center();
    return {c - half, c + half};
}

Vec2 OrthographicCamera::ScreenToWorld(Vec2 screen) const {
    SizePixels output = Renderer().OutputSize();
    float k = PixelsPerUnit(*this, output);
    Vec2 c = Center();
    // Pixel y grows downward and world y upward, hence the reversed subtraction. At 72 pixels per
    // unit on 1280x720 with the camera at the origin, pixel (640, 0) becomes (0, 5); WorldToScreen
    // undoes exactly this.
    return {(screen.x - output.width * 0.5f) / k + c.x,
            (output.height * 0.5f - screen.y) / k + c.y};
}

Vec2 OrthographicCamera::WorldToScreen(Vec2 world) const {
    SizePixels output = Renderer().OutputSize();
    float k = PixelsPerUnit(*this, output);
    Vec2 c = Center();
    return {(world.x - c.x) * k + output.width * 0.5f, output.height * 0.5f - (world.y - c.y) * k};
}

void OrthographicCamera::OnCreate() {
    system_ = Scene().GetServices().rendering;
    if (system_) system_->Add(*this);
}

void OrthographicCamera::OnDestroy() {
    if (system_) system_->Remove(*this);
    // Cleared so the destructor does not remove the camera a second time.
    system_ = nullptr;
}

// Covers a camera destroyed without OnDestroy having run, so the render system keeps no pointer to
// it.
OrthographicCamera::~OrthographicCamera() {
    if (system_) system_->Remove(*this);
}

void OrthographicCamera::Declare(Declaration<OrthographicCamera>& d) {
    d.Field("orthographicSize", &OrthographicCamera::orthographicSize)
        .Field("backgroundColor", &OrthographicCamera::backgroundColor);
}

VARNOK_COMPONENT(OrthographicCamera);

}  // namespace platform
