#pragma once

#include <cstdint>

#include "platform/render/Sprite.h"

namespace platform {

class RenderSystem;
class Renderer;

inline bool Overlap(const WorldBounds& a, const WorldBounds& b) {
    return a.max.x >= b.min.x && a.min.x <= b.max.x && a.max.y >= b.min.y && a.min.y <= b.max.y;
}

// What the render system draws in the world, among the sprites: a sprite renderer,
// or a component that draws many pictures of its own (a grid of tiles). Drawers are
// handed to the renderer in the order they were made (their draw serial), so within
// the same sort layer and order the one made first is drawn first.
class WorldDrawer {
public:
    // Whether it draws at all (its component active and enabled).
    virtual bool Drawing() const = 0;
    // Hands the renderer what lies in view; returns how many pictures that was.
    virtual int DrawInView(Renderer& renderer, const WorldBounds& view) const = 0;

protected:
    WorldDrawer() = default;
    WorldDrawer(const WorldDrawer&) = delete;
    WorldDrawer& operator=(const WorldDrawer&) = delete;
    ~WorldDrawer() = default;

private:
    friend class RenderSystem;
    int renderSlot_ = -1;           // place in the render system's list
    std::uint64_t drawSerial_ = 0;  // creation order, the last key of the drawing order
};

}  // namespace platform
