/*
 * Turns rows of characters into drawn tiles and merged box colliders, after a check of the
 * authored data at load. OnCreate resolves each cell to a sprite, keeps its centre and an index
 * into a shared picture list, then builds the colliders from the same rows, so rows changed later
 * alter neither. Enabling and disabling add the grid to the render system and take it out.
 * DrawInView draws from the stored tiles through a cache of world placements that is rebuilt when
 * the grid's matrix changes.
 */
#include "world/GroundGrid.h"

#include <algorithm>
#include <iterator>

#include "platform/core/BuildSettings.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRef.h"

namespace varnok {

using namespace platform;

namespace {
constexpr const char* kTerrain = "terrain";
}

// Cells outside the grid are not terrain, except that openEnds reads a column past either end as
// the nearest end cell: in a row of 10, column -1 reads cell 0 and column 10 reads cell 9. Rows
// above and below are never extended.
bool GroundGrid::IsTerrain(int column, int row) const {
    if (row < 0 || row >= int(rows.size())) return false;
    const int width = int(rows[row].size());
    if (openEnds && width > 0 && (column < 0 || column >= width))
        column = column < 0 ? 0 : width - 1;
    if (column < 0 || column >= width) return false;
    auto it = legend.find(std::string(1, rows[row][column]));
    return it != legend.end() && it->second == kTerrain;
}

// Left and right look for terrain alone, so a tile beside a stone block still shows an edge there.
// The test above is wider: any legend symbol that is not decorative covers the tile and turns its
// grass to dirt.
std::string GroundGrid::TerrainSprite(int column, int row) const {
    bool left = IsTerrain(column - 1, row), right = IsTerrain(column + 1, row);
    // Grass grows where nothing solid lies above (rows run top to bottom).
    bool top = row == 0 || column >= int(rows[row - 1].size()) ||
               !legend.count(std::string(1, rows[row - 1][column])) ||
               decorative.find(rows[row - 1][column]) != std::string::npos;
    // A lone tile, open on both sides, takes the middle picture, as the sheet has no frame with
    // two edges. In a row "GGG" with openEnds off, the three tiles become left, mid and right.
    const char* edge = left && right    ? "mid"
                       : !left && right ? "left"
                       : left && !right ? "right"
                                        : "mid";
    const std::string sheet = terrainSheet + "/";
    if (top) return sheet + "grass_" + edge;
    if (!left && right) return sheet + "dirt_left";
    if (left && !right) return sheet + "dirt_right";
    return sheet + "dirt";
}

// Sweeps from the bottom row up, cutting each row into runs of solid cells. A run with the same x
// and width as a box ending just below it makes that box one cell taller; any other run starts a
// new box. So "GG" over "GG" gives one box of 2 by 2, while "GG." over "GGG" gives two, one 3 wide
// at y 0 and one 2 wide at y 1.
std::vector<GroundGrid::Box> GroundGrid::MergeSolid(const std::vector<std::string>& rows,
                                                    const std::string& solidSymbols) {
    const int height = int(rows.size());
    auto solid = [&](int column, int rowFromTop) {
        const std::string& r = rows[rowFromTop];
        return column < int(r.size()) && solidSymbols.find(r[column]) != std::string::npos;
    };
    std::vector<Box> open, done;  // open: boxes that may still grow upwards
    for (int rowFromTop = height - 1; rowFromTop >= 0; --rowFromTop) {
        // Rows are stored top first but boxes count y from the bottom: of three rows, the last is
        // y 0 and the first y 2.
        const int y = height - 1 - rowFromTop;
        std::vector<Box> runs;
        const int width = int(rows[rowFromTop].size());
        for (int x = 0; x < width;) {
            if (!solid(x, rowFromTop)) {
                ++x;
                continue;
            }
            int start = x;
            while (x < width && solid(x, rowFromTop)) ++x;
            runs.push_back({start, y, x - start, 1});
        }
        std::vector<Box> next;
        for (Box run : runs) {
            auto grown = std::find_if(open.begin(), open.end(), [&](const Box& b) {
                return b.x == run.x && b.width == run.width && b.y + b.height == y;
            });
            if (grown != open.end()) {
                run = *grown;
                ++run.height;
                // Taken out of open because the taller copy goes into next; left in, the old box
                // would also be stored as finished.
                open.erase(grown);
            }
            next.push_back(run);
        }
        // What is still open was not continued by this row, so nothing higher can touch it and it
        // is finished.
        done.insert(done.end(), open.begin(), open.end());
        open = std::move(next);
    }
    done.insert(done.end(), open.begin(), open.end());
    return done;
}

void GroundGrid::Check(const GroundGrid& grid, platform::LoadContext& ctx) {
    ctx.PushPath("legend");
    for (const auto& [symbol, sprite] : grid.legend) {
        if (symbol.size() == 1 && symbol != "." && symbol != " ") continue;
        ctx.PushPath(symbol);
        ctx.Error("a legend key is one character other than \".\" and \" \" (empty cells), not \"" +
                  symbol + "\"");
        ctx.PopPath();
    }
    ctx.PopPath();
    ctx.PushPath("rows");
    for (size_t row = 0; row < grid.rows.size(); ++row) {
        const std::string& r = grid.rows[row];
        ctx.PushPath(std::to_string(row));
        // Reading the first row is valid here because the loop body runs only when there is at
        // least one row.
        if (r.size() != grid.rows.front().size())
            ctx.Error("row " + std::to_string(row) + " has " + std::to_string(r.size()) +
                      " cells, the first row " + std::to_string(grid.rows.front().size()) +
                      ": every row has the same length");
        for (size_t column = 0; column < r.size(); ++column) {
            const char c = r[column];
            if (c == '.' || c == ' ' || grid.legend.count(std::string(1, c))) continue;
            std::string keys;
            for (const auto& [symbol, sprite] : grid.legend) keys += symbol;
            ctx.Error("\"" + std::string(1, c) + "\" at column " + std::to_string(column) +
                      " is not in the legend (its keys: \"" + keys +
                      "\"; \".\" or \" \" is an empty cell)");
            // One unknown character is reported per row, so a symbol missing from the legend does
            // not repeat its message for each cell.
            break;
        }
        ctx.PopPath();
    }
    ctx.PopPath();
}

void GroundGrid::OnCreate() {
    const int height = int(rows.size());
    std::string solidSymbols;
    for (const auto& [symbol, sprite] : legend) {
        if (symbol.size() != 1) continue;  // refused at load
        // Solidity depends on the decorative list alone, not on whether the symbol maps to terrain
        // or to a named sprite.
        if (decorative.find(symbol[0]) == std::string::npos) solidSymbols += symbol;
    }
    SceneObject& self = Object();
    // Kept for the enable, disable and destroy steps. Without a render system the tiles and
    // colliders are still built, but the grid is not registered for drawing.
    system_ = Scene().GetServices().rendering;
    if (system_) system_->Number(*this);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < int(rows[row].size()); ++column) {
            auto it = legend.find(std::string(1, rows[row][column]));
            if (it == legend.end()) continue;
            std::string spriteName =
                it->second == kTerrain ? TerrainSprite(column, row) : it->second;
            // Each sprite name is loaded once and shared by its tiles. A name that fails to load
            // keeps its entry too, with an invalid sprite, so its error is logged once rather than
            // for each tile.
            auto known = std::find_if(pictures_.begin(), pictures_.end(),
                                      [&](const Picture& p) { return p.name == spriteName; });
            if (known == pictures_.end()) {
                Picture picture{spriteName, {}};
                std::string error;
                if (auto found =
                        LoadSprite(Renderer(), Scene().Build().assetsRoot, spriteName, error))
                    picture.sprite = *found;
                else
                    Log().Error(self.Path() + ": " + error);
                pictures_.push_back(std::move(picture));
                known = pictures_.end() - 1;
            }
            // The half puts the position at the cell's centre: with three rows and tileSize 1, the
            // first cell of the top row lands at (0.5, 2.5). The picture index is 16 bits wide,
            // which limits a grid to 65536 different sprites.
            tiles_.push_back({{(column + 0.5f) * tileSize, (height - 1 - row + 0.5f) * tileSize},
                              static_cast<std::uint16_t>(known - pictures_.begin())});
            ++built;
        }
    }
    // The boxes are colliders of the grid's own object, each placed by its offset: a
    // contact or a query reports the grid's object, with its tag and layer.
    for (const Box& b : MergeSolid(rows, solidSymbols)) {
        auto& c = Scene().AddComponent<BoxCollider2D>(self);
        // The offset is the box's centre: x 2, y 0, width 4 and height 1 at tileSize 1 give offset
        // (4, 0.5) and size (4, 1).
        c.offset = {(b.x + b.width * 0.5f) * tileSize, (b.y + b.height * 0.5f) * tileSize};
        c.size = {b.width * tileSize, b.height * tileSize};
        c.friction = 0;  // the player slides along walls rather than sticking to them
        c.Refresh();
    }
}

void GroundGrid::OnEnable() {
    if (system_) system_->Add(*this);
}

void GroundGrid::OnDisable() {
    if (system_) system_->Remove(*this);
}

void GroundGrid::OnDestroy() {
    if (system_) system_->Remove(*this);
    // Forgotten so that the destructor does not call the system again.
    system_ = nullptr;
}

// Takes the grid out if it is destroyed while system_ is still set, so the system keeps no pointer
// to a dead grid.
GroundGrid::~GroundGrid() {
    if (system_) system_->Remove(*this);
}

// Each tile is placed as an object of its own at its centre would be, with the same
// arithmetic, so the picture is the same to the pixel.
void GroundGrid::Place(const Mat4& world) const {
    placed_.clear();
    placed_.reserve(tiles_.size());
    for (const Tile& tile : tiles_) {
        Affine2 at =
            (world * Mat4::Compose({tile.position.x, tile.position.y, 0}, Quat{}, {1, 1, 1}))
                .ProjectXY();
        const Sprite& sprite = pictures_[tile.picture].sprite;
        // An invalid sprite still gets an entry, with default bounds, because placed_[i] must
        // belong to tiles_[i].
        placed_.push_back({at, sprite.Valid() ? SpriteBounds(sprite, at) : WorldBounds{}});
    }
    placedFor_ = world;
    placedValid_ = true;
}

int GroundGrid::DrawInView(platform::Renderer& renderer, const WorldBounds& view) const {
    const Mat4& world = GetTransform().WorldMatrix();
    // The matrix is compared exactly, so the slightest move rebuilds the placements, while a grid
    // at rest reuses them.
    if (!placedValid_ || !std::equal(std::begin(world.m), std::end(world.m), placedFor_.m))
        Place(world);
    int drawn = 0;
    for (size_t i = 0; i < tiles_.size(); ++i) {
        const Sprite& sprite = pictures_[tiles_[i].picture].sprite;
        if (!sprite.Valid() || !Overlap(placed_[i].bounds, view)) continue;
        renderer.DrawSprite(sprite, placed_[i].world, {1, 1, 1, 1}, Material::Normal, false, 0,
                            sortingOrder);
        ++drawn;
    }
    return drawn;
}

// Names that failed to load are listed as well.
std::vector<std::string> GroundGrid::TileSprites() const {
    std::vector<std::string> names;
    names.reserve(tiles_.size());
    for (const Tile& tile : tiles_) names.push_back(pictures_[tile.picture].name);
    return names;
}

// Measured from the rows, empty cells included, not from the tiles: "...." over "GGGG" at tileSize
// 2 is 8 by 4. No rows give zero by zero.
Vec2 GroundGrid::Size() const {
    std::size_t widest = 0;
    for (const std::string& row : rows) widest = std::max(widest, row.size());
    return {float(widest) * tileSize, float(rows.size()) * tileSize};
}

void GroundGrid::Declare(Declaration<GroundGrid>& d) {
    d.Validate(&GroundGrid::Check)
        .Field("rows", &GroundGrid::rows)
        .Field("legend", &GroundGrid::legend)
        .Field("decorative", &GroundGrid::decorative)
        .Field("tileSize", &GroundGrid::tileSize)
        .Field("sortingOrder", &GroundGrid::sortingOrder)
        .Field("openEnds", &GroundGrid::openEnds)
        .Field("terrainSheet", &GroundGrid::terrainSheet)
        .State("built", &GroundGrid::built);
}

VARNOK_COMPONENT(GroundGrid);

}  // namespace varnok
