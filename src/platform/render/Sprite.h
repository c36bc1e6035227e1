#pragma once

#include "platform/core/Math.h"
#include "platform/render/RenderTypes.h"

namespace platform {

// One picture cut from a texture. Its local origin is the pivot, and it spans
// width / pixelsPerUnit by height / pixelsPerUnit world units.
struct Sprite {
    TextureId texture;
    int x = 0, y = 0, width = 0, height = 0;  // source rect in texture pixels, y down
    Vec2 pivot{0.5f, 0.5f};                   // fraction of the frame from its bottom-left corner
    float pixelsPerUnit = 100;

    bool Valid() const { return texture.Valid() && width > 0 && height > 0 && pixelsPerUnit > 0; }
    Vec2 WorldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
};

// An axis-aligned box in world units.
struct WorldBounds {
    Vec2 min, max;
    Vec2 Center() const { return (min + max) * 0.5f; }
    Vec2 Size() const { return max - min; }
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// The world bounds of a sprite drawn with this transform (and horizontal mirror).
WorldBounds SpriteBounds(const Sprite& sprite, const Affine2& worldTransform, bool flipX = false);

}  // namespace platform
