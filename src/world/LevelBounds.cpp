/*
 * Finds the box a level's camera may show. An authored LevelBounds is used alone; otherwise the
 * scene's tree is walked from its roots and the active ground grids are joined into one box.
 */
#include "world/LevelBounds.h"

#include <algorithm>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "world/GroundGrid.h"

namespace varnok {

using namespace platform;

namespace {

// An inactive object ends the walk for its children too. The box stays empty until the first grid
// is met, so a scene without grids yields none.
void AddGrids(SceneObject& object, std::optional<LevelBounds::Box>& box) {
    if (!object.ActiveInHierarchy()) return;
    if (const GroundGrid* grid = object.GetComponent<GroundGrid>()) {
        Vec2 corner = object.GetTransform().Position();
        Vec2 far = corner + grid->Size();
        if (!box) box = LevelBounds::Box{corner, {far.x, 1000000}};
        box->min = {std::min(box->min.x, corner.x), std::min(box->min.y, corner.y)};
        // Only x grows, since the top was set open by the first grid.
        box->max.x = std::max(box->max.x, far.x);
    }
    for (SceneObject* child : object.Children()) AddGrids(*child, box);
}

}  // namespace

std::optional<LevelBounds::Box> LevelBounds::Of(platform::Scene& scene) {
    if (const LevelBounds* authored = scene.FindComponent<LevelBounds>())
        return Box{authored->min, authored->max};
    std::optional<Box> box;
    for (SceneObject* root : scene.Roots()) AddGrids(*root, box);
    return box;
}

void LevelBounds::Declare(Declaration<LevelBounds>& d) {
    d.Field("min", &LevelBounds::min).Field("max", &LevelBounds::max);
}

VARNOK_COMPONENT(LevelBounds);

}  // namespace varnok
