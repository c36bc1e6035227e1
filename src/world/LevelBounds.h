#pragma once

#include <optional>

#include "platform/core/Declaration.h"

namespace varnok {

// The part of the world a level's camera may show. Authored on an object of the
// level as a box (`min`, `max`, world units); a level without one takes its box
// from its ground: from the left edge of the leftmost ground grid to the right
// edge of the rightmost, from the lowest grid's bottom up, open above (the sky
// belongs to the level). A level whose ground grows as it is played (the
// endless level) authors a box that reaches far enough.
class LevelBounds : public platform::Component {
public:
    platform::Vec2 min{-1000000, -1000000};
    platform::Vec2 max{1000000, 1000000};

    struct Box {
        platform::Vec2 min, max;
    };
    // The level's box: the first active LevelBounds, else the ground grids; none without either.
    static std::optional<Box> Of(platform::Scene& scene);

    static void Declare(platform::Declaration<LevelBounds>& d);
};

}  // namespace varnok
