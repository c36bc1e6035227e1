/*
 * Finds the axis-aligned world box of a sprite by transforming the four corners of its
 * pivot-relative rectangle.
 */
#include "platform/render/Sprite.h"

namespace platform {

WorldBounds SpriteBounds(const Sprite& sprite, const Affine2& worldTransform, bool flipX) {
    Vec2 size = sprite.WorldSize();
    float x0 = -sprite.pivot.x * size.x, x1 = (1 - sprite.pivot.x) * size.x;
    float y0 = -sprite.pivot.y * size.y, y1 = (1 - sprite.pivot.y) * size.y;
    // Mirroring about the pivot negates and swaps the edges: -1..3 becomes -3..1, so x0 stays the
    // smaller.
    if (flipX) {
        float t = x0;
        x0 = -x1;
        x1 = -t;
    }
    const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    // Starting from a real corner keeps the origin out of the box.
    WorldBounds bounds{worldTransform.Apply(corners[0]), worldTransform.Apply(corners[0])};
    for (const Vec2& c : corners) {
        Vec2 p = worldTransform.Apply(c);
        bounds.min = {std::min(bounds.min.x, p.x), std::min(bounds.min.y, p.y)};
        bounds.max = {std::max(bounds.max.x, p.x), std::max(bounds.max.y, p.y)};
    }
    return bounds;
}

}  // namespace platform
