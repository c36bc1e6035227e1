#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/Declaration.h"
#include "player/SafeGround.h"

namespace varnok {

// A level's ground written as a grid of characters, top row first:
//   "rows": ["....SS....", "GGGG..GGGG"], "legend": {"G": "terrain", "S": "ground/stone"}
// Each character of the legend becomes a sprite; "terrain" picks the grass or dirt
// tile of the terrain sheet (a world's own ground) from its neighbours. Solid cells (all but the
// symbols in "decorative") become as few box colliders as cover them, on the grid's layer and tag.
// The grid object's position is the bottom-left corner of the bottom row.
class GroundGrid : public platform::Component, public SafeGround {
public:
    std::vector<std::string> rows;
    std::map<std::string, std::string> legend;
    std::string decorative;  // symbols drawn without a collider
    float tileSize = 1;      // world units
    int sortingOrder = 0;
    // The ground goes on past both ends (a part of a level built from parts): the
    // terrain at either end is drawn running on, without an edge.
    bool openEnds = false;
    // The sheet the terrain tiles come from: its frames grass_left, grass_mid,
    // grass_right (the surface), dirt, dirt_left and dirt_right (below it).
    std::string terrainSheet = "ground";

    void OnCreate() override;
    static void Declare(platform::Declaration<GroundGrid>& d);
    // Rows of unequal length and characters outside the legend are load errors.
    static void Check(const GroundGrid& grid, platform::LoadContext& ctx);
    // Width and height of the grid in world units (its longest row, all its rows).
    platform::Vec2 Size() const;

    struct Box {
        int x, y, width, height;  // cells, y counted from the bottom row
        bool operator==(const Box&) const = default;
    };
    // The boxes that cover the solid cells, wide rows first, then stacked runs merged.
    static std::vector<Box> MergeSolid(const std::vector<std::string>& rows,
                                       const std::string& solidSymbols);

private:
    std::string TerrainSprite(int column, int row) const;
    bool IsTerrain(int column, int row) const;
    int built = 0;  // tiles made
};

}  // namespace varnok
