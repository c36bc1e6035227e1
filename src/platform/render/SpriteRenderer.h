#pragma once

#include <cstdint>

#include "platform/core/Declaration.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/SpriteRef.h"
#include "platform/render/WorldDrawer.h"

namespace platform {

class RenderSystem;

template <>
struct EnumNames<Material> {
    static constexpr std::pair<Material, const char*> names[] = {
        {Material::Normal, "Normal"}, {Material::Flash, "Flash"}, {Material::Shade, "Shade"}};
};

// Draws one sprite at its object's world transform (a negative x scale or a y
// rotation of 180 degrees mirrors it, as does flipX). Switched off, it draws nothing.
// Sprites are drawn by sortingLayer, then sortingOrder, then creation order.
class SpriteRenderer : public Component, public WorldDrawer {
public:
    SpriteRef sprite;
    Color color{1, 1, 1, 1};  // multiplies the picture; with Flash, the solid colour
    Material material = Material::Normal;
    bool flipX = false;
    int sortingLayer = 0;
    int sortingOrder = 0;

    // Where the sprite is drawn, in world units; an empty box at the object's
    // position when there is no sprite.
    WorldBounds Bounds() const;
    // Switches to a sprite by name (see SpriteRef); false, a log line and no change
    // when the name is unknown.
    bool SetSprite(const std::string& name);

    void Draw(platform::Renderer& renderer) const;
    bool Drawing() const override { return IsActiveAndEnabled(); }
    int DrawInView(platform::Renderer& renderer, const WorldBounds& view) const override;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~SpriteRenderer() override;

    static void Declare(Declaration<SpriteRenderer>& d);

private:
    RenderSystem* system_ = nullptr;
};

}  // namespace platform
