/*
 * Shifts a layer by a share of the reported camera movement and, with `cover`, keeps a row of
 * tiles under the whole view. OnStart collects the tiles and fixes the row's origin and step;
 * OnFrame then works out which places of the row are in view, adds copies if there are too few and
 * repositions them all. An empty `tiles` list is what switches the covering off, so OnFrame relies
 * on OnStart having filled it.
 */
#include "camera/ParallaxLayer.h"

#include <cmath>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/OrthographicCamera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

namespace varnok {

using namespace platform;

namespace {
// Copies past this many would be a mistake in the data (a tile far too small), not a view.
constexpr size_t kMostTiles = 512;
}  // namespace

// Delta is negative when the camera moves right, hence the subtraction: with a factor of 0.5 and a
// delta of -2 the layer moves 1 to the right.
void ParallaxLayer::Move(float delta) {
    Vec3 p = GetTransform().LocalPosition();
    p.x -= parallaxFactor * delta;
    GetTransform().SetLocalPosition(p);
}

void ParallaxLayer::OnStart() {
    if (!cover) return;
    tiles.clear();
    for (SceneObject* child : Object().Children())
        if (child->GetComponent<SpriteRenderer>()) tiles.push_back(child->Ref());
    if (tiles.empty()) {
        Log().Error("ParallaxLayer on \"" + Object().name +
                    "\": cover needs a child with a SpriteRenderer to repeat");
        return;
    }
    SceneObject& tile = *tiles.front().Get();
    firstX = tile.GetTransform().LocalPosition().x;
    step = spacing > 0 ? spacing : tile.GetComponent<SpriteRenderer>()->Bounds().Size().x;
    if (step <= 0) {
        Log().Error("ParallaxLayer on \"" + Object().name +
                    "\": cover needs a spacing or a tile with a width");
        // Emptying the list makes OnFrame return early, so it never divides by a step of zero or
        // less.
        tiles.clear();
    }
}

void ParallaxLayer::OnFrame() {
    if (tiles.empty()) return;
    const OrthographicCamera* camera = OrthographicCamera::Main(Scene());
    SceneObject* tile = tiles.front().Get();
    if (!camera || !tile) return;
    SizePixels viewport = Renderer().OutputSize();
    if (viewport.height <= 0) return;
    // The orthographic size is half the view's height: 5 on a 1920 by 1080 output gives a half
    // width of about 8.9.
    const float halfWidth = camera->orthographicSize * float(viewport.width) / viewport.height;
    const float tileWidth = tile->GetComponent<SpriteRenderer>()->Bounds().Size().x;
    // The view in the layer's own x, widened by a tile and a step, so that a tile
    // half in view and a camera that moves after this frame's layout are covered.
    const float centre = camera->GetTransform().Position().x - GetTransform().Position().x;
    const float margin = tileWidth / 2 + step;
    // Places are counted in steps from firstX and may be negative. With firstX 0, step and tile
    // width 4, half width 8 and centre 10, the margin is 6, first is -1 and last is 6: eight
    // tiles, from x -4 to 24.
    const int first = int(std::floor((centre - halfWidth - margin - firstX) / step));
    const int last = int(std::ceil((centre + halfWidth + margin - firstX) / step));
    const size_t needed = std::min(size_t(std::max(last - first + 1, 1)), kMostTiles);
    // Tiles are added but not removed when the view narrows; the surplus simply continues the row
    // to the right.
    while (tiles.size() < needed) {
        SceneObject& copy = Scene().CreateObject(tile->name, &Object());
        copy.tag = tile->tag;
        copy.layer = tile->layer;
        copy.GetTransform().SetLocalPosition(tile->GetTransform().LocalPosition());
        copy.GetTransform().SetLocalScale(tile->GetTransform().LocalScale());
        copy.GetTransform().SetLocalRotation(tile->GetTransform().LocalRotation());
        for (const auto& c : tile->Components()) {
            Component& made = Scene().AddComponent(copy, c->Type());
            // Copying through the type's field list repeats whatever components the tile has,
            // without naming them here.
            for (const FieldInfo& f : c->Type().fields) f.copy(made, *c);
        }
        tiles.push_back(copy.Ref());
    }
    for (size_t i = 0; i < tiles.size(); ++i) {
        SceneObject* t = tiles[i].Get();
        if (!t) continue;
        Vec3 p = t->GetTransform().LocalPosition();
        p.x = firstX + float(first + int(i)) * step;
        t->GetTransform().SetLocalPosition(p);
    }
}

void ParallaxLayer::Declare(Declaration<ParallaxLayer>& d) {
    d.Field("parallaxFactor", &ParallaxLayer::parallaxFactor)
        .Field("cover", &ParallaxLayer::cover)
        .Field("spacing", &ParallaxLayer::spacing)
        .Within(0, 100000)
        .State("firstX", &ParallaxLayer::firstX)
        .State("step", &ParallaxLayer::step)
        .Operation("Move", &ParallaxLayer::Move);
}

VARNOK_COMPONENT(ParallaxLayer);

}  // namespace varnok
