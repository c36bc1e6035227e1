#include "world/GroundGrid.h"

#include <algorithm>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace varnok {

using namespace platform;

namespace {
constexpr const char* kTerrain = "terrain";
}

bool GroundGrid::IsTerrain(int column, int row) const {
    if (row < 0 || row >= int(rows.size())) return false;
    const int width = int(rows[row].size());
    if (openEnds && width > 0 && (column < 0 || column >= width))
        column = column < 0 ? 0 : width - 1;
    if (column < 0 || column >= width) return false;
    auto it = legend.find(std::string(1, rows[row][column]));
    return it != legend.end() && it->second == kTerrain;
}

std::string GroundGrid::TerrainSprite(int column, int row) const {
    bool left = IsTerrain(column - 1, row), right = IsTerrain(column + 1, row);
    // Grass grows where nothing solid lies above (rows run top to bottom).
    bool top = row == 0 || column >= int(rows[row - 1].size()) ||
               !legend.count(std::string(1, rows[row - 1][column])) ||
               decorative.find(rows[row - 1][column]) != std::string::npos;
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

std::vector<GroundGrid::Box> GroundGrid::MergeSolid(const std::vector<std::string>& rows,
                                                    const std::string& solidSymbols) {
    const int height = int(rows.size());
    auto solid = [&](int column, int rowFromTop) {
        const std::string& r = rows[rowFromTop];
        return column < int(r.size()) && solidSymbols.find(r[column]) != std::string::npos;
    };
    std::vector<Box> open, done;  // open: boxes that may still grow upwards
    for (int rowFromTop = height - 1; rowFromTop >= 0; --rowFromTop) {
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
                open.erase(grown);
            }
            next.push_back(run);
        }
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
        if (decorative.find(symbol[0]) == std::string::npos) solidSymbols += symbol;
    }
    SceneObject& self = Object();
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < int(rows[row].size()); ++column) {
            auto it = legend.find(std::string(1, rows[row][column]));
            if (it == legend.end()) continue;
            std::string spriteName =
                it->second == kTerrain ? TerrainSprite(column, row) : it->second;
            SceneObject& tile = Scene().CreateObject("Tile", &self);
            tile.layer = self.layer;
            tile.GetTransform().SetLocalPosition(
                {(column + 0.5f) * tileSize, (height - 1 - row + 0.5f) * tileSize, 0});
            auto& r = Scene().AddComponent<SpriteRenderer>(tile);
            r.sortingOrder = sortingOrder;
            r.SetSprite(spriteName);
            ++built;
        }
    }
    for (const Box& b : MergeSolid(rows, solidSymbols)) {
        SceneObject& box = Scene().CreateObject("Collider", &self);
        box.layer = self.layer;
        box.tag = self.tag;
        box.GetTransform().SetLocalPosition(
            {(b.x + b.width * 0.5f) * tileSize, (b.y + b.height * 0.5f) * tileSize, 0});
        auto& c = Scene().AddComponent<BoxCollider2D>(box);
        c.size = {b.width * tileSize, b.height * tileSize};
        c.friction = 0;  // the player slides along walls rather than sticking to them
        c.Refresh();
    }
}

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
