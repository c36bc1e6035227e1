#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Declaration.h"
#include "platform/core/Transform.h"
#include "platform/render/WorldDrawer.h"
#include "player/SafeGround.h"

namespace varnok {

// A level's ground written as a grid of characters, top row first:
//   "rows": ["....SS....", "GGGG..GGGG"], "legend": {"G": "terrain", "S": "ground/stone"}
// Each character of the legend becomes a tile, which the grid draws itself (no object
// per tile); "terrain" picks the grass or dirt tile of the terrain sheet (a world's own
// ground) from its neighbours. Solid cells (all but the symbols in "decorative") become as
// few box colliders as cover them, on the grid's own object (no object per collider). The grid
// object's position is the bottom-left corner of the bottom row.
class GroundGrid : public platform::Component, public platform::WorldDrawer, public SafeGround {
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
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~GroundGrid() override;
    bool Drawing() const override { return IsActiveAndEnabled(); }
    int DrawInView(platform::Renderer& renderer, const platform::WorldBounds& view) const override;
    static void Declare(platform::Declaration<GroundGrid>& d);
    // Rows of unequal length and characters outside the legend are load errors.
    static void Check(const GroundGrid& grid, platform::LoadContext& ctx);
    // Width and height of the grid in world units (its longest row, all its rows).
    platform::Vec2 Size() const;
    // The sprite names of the tiles it draws, row by row, top row first.
    std::vector<std::string> TileSprites() const;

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
    void Place(const platform::Mat4& world) const;

    struct Tile {
        platform::Vec2 position;    // its centre, in the grid object's space
        std::uint16_t picture = 0;  // into pictures_
    };
    struct Picture {
        std::string name;
        platform::Sprite sprite;  // invalid when the name did not resolve
    };
    // Where each tile is drawn in the world, worked out again when the grid moves.
    struct Placed {
        platform::Affine2 world;
        platform::WorldBounds bounds;
    };
    std::vector<Tile> tiles_;
    std::vector<Picture> pictures_;  // each sprite the tiles use, once
    mutable std::vector<Placed> placed_;
    mutable platform::Mat4 placedFor_;
    mutable bool placedValid_ = false;
    platform::RenderSystem* system_ = nullptr;
    int built = 0;  // tiles made
};

}  // namespace varnok
