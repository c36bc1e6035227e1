/*
 * Draws an object's sprite at its world transform and keeps the component in the render system's
 * list while it is enabled. OnCreate has to come first: it fetches the system and has the
 * component numbered, and the later hooks do nothing without that pointer. Drawing passes the
 * sprite, tint and sort keys to the renderer.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/BuildSettings.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

namespace platform {

WorldBounds SpriteRenderer::Bounds() const {
    Affine2 world = GetTransform().World2D();
    if (!sprite.Valid()) {
        Vec2 p{world.tx, world.ty};
        return {p, p};
    }
    return SpriteBounds(sprite.sprite, world, flipX);
}

bool SpriteRenderer::SetSprite(const std::string& name) {
    // A matching name is not enough: a reference loaded without a renderer has its name but no
    // sprite, and is looked up here.
    if (name == sprite.name && sprite.Valid()) return true;
    std::string error;
    std::optional<Sprite> found = LoadSprite(Renderer(), Scene().Build().assetsRoot, name, error);
    if (!found) {
        Log().Error(Object().Path() + ": " + error);
        return false;
    }
    sprite.name = name;
    sprite.sprite = *found;
    return true;
}

void SpriteRenderer::Draw(platform::Renderer& renderer) const {
    if (!sprite.Valid()) return;
    renderer.DrawSprite(sprite.sprite, GetTransform().World2D(), color, material, flipX,
                        sortingLayer, sortingOrder);
}

int SpriteRenderer::DrawInView(platform::Renderer& renderer, const WorldBounds& view) const {
    if (!Overlap(Bounds(), view)) return 0;
    Draw(renderer);
    return 1;
}

void SpriteRenderer::OnCreate() {
    system_ = Scene().GetServices().rendering;
    // Null when the scene's services have no render system, so each later hook tests the pointer.
    if (system_) system_->Number(*this);
}

// Only sprites that are switched on are in the render system's list, so sprites
// of objects that are off cost the drawing nothing.
void SpriteRenderer::OnEnable() {
    if (system_) system_->Add(*this);
}

void SpriteRenderer::OnDisable() {
    if (system_) system_->Remove(*this);
}

void SpriteRenderer::OnDestroy() {
    if (system_) system_->Remove(*this);
    // Keeps the destructor from removing the component again; the destructor's own call serves a
    // component destroyed without OnDestroy.
    system_ = nullptr;
}

SpriteRenderer::~SpriteRenderer() {
    if (system_) system_->Remove(*this);
}

void SpriteRenderer::Declare(Declaration<SpriteRenderer>& d) {
    d.Field("sprite", &SpriteRenderer::sprite)
        .EnabledFlag()
        .Field("color", &SpriteRenderer::color)
        .Field("material", &SpriteRenderer::material)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("sortingLayer", &SpriteRenderer::sortingLayer)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder);
}

VARNOK_COMPONENT(SpriteRenderer);

}  // namespace platform
