#pragma once

#include <vector>

#include "platform/core/Declaration.h"

namespace varnok {

// One layer of a ParallaxBackground: follows a share of the camera's movement.
//
// With `cover` the layer fills every view of the level by itself: its first child
// with a sprite is a tile, repeated every `spacing` along x (the tile's own width
// when 0) on both sides for as far as the camera shows, at any aspect and zoom.
// The layer's children with a sprite are laid out on that row each frame, and
// copies of the tile are added while the view is wider than they cover.
class ParallaxLayer : public platform::Component {
public:
    float parallaxFactor = 0;  // 0: fixed in the world, 1: moves with the camera
    bool cover = false;        // repeat the first tile over the whole view
    float spacing = 0;         // from one tile to the next, world units (0: the tile's width)

    // delta: the camera's old x less its new x.
    void Move(float delta);
    void OnStart() override;  // with cover: takes the tiles from the children
    void OnFrame() override;  // with cover: lays the tiles out over the main camera's view
    static void Declare(platform::Declaration<ParallaxLayer>& d);

private:
    std::vector<platform::ObjectRef> tiles;  // the first tile, then the others in child order
    float firstX = 0;                        // the first tile's local x
    float step = 0;                          // spacing, or the tile's width
};

}  // namespace varnok
