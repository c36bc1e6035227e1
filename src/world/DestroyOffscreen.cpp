/*
 * Compares its object's position with the main camera's visible box in OnFrame and destroys the
 * object once it lies outside that box widened by the margin.
 */
#include "world/DestroyOffscreen.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/render/OrthographicCamera.h"

namespace varnok {

using namespace platform;

void DestroyOffscreen::OnFrame() {
    const OrthographicCamera* camera = OrthographicCamera::Main(Scene());
    if (!camera || Object().IsDestroyed()) return;
    WorldBounds view = camera->VisibleBounds();
    Vec2 p = GetTransform().Position();
    // Edges count as inside: with the view ending at x = 10 and a margin of 1, x = 11 stays.
    bool inside = p.x >= view.min.x - margin && p.x <= view.max.x + margin &&
                  p.y >= view.min.y - margin && p.y <= view.max.y + margin;
    if (!inside) Scene().Destroy(Object());
}

void DestroyOffscreen::Declare(Declaration<DestroyOffscreen>& d) {
    d.Field("margin", &DestroyOffscreen::margin);
}

VARNOK_COMPONENT(DestroyOffscreen);

}  // namespace varnok
