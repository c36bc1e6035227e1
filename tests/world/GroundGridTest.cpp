#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "support/Harness.h"
#include "world/GroundGrid.h"

using namespace platform;
using testing_support::Harness;

// Terrain takes its grass or dirt tile from its neighbours; a grid with open ends
// (a part of a level built from parts) runs on at both ends instead of edging them.
// The tiles come from the ground sheet unless the grid names its world's own.
TEST(GroundGrid, TerrainTilesFollowTheirNeighboursAndOpenEndsRunOn) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        bool openEnds;
        std::vector<std::string> sprites;    // row by row, top first
        const char* terrainSheet = nullptr;  // the grid's; null leaves the default
    };
    const Case cases[] = {
        {"closed ends",
         {"GGG", "GGG"},
         false,
         {"grass_left", "grass_mid", "grass_right", "dirt_left", "dirt", "dirt_right"}},
        {"open ends",
         {"GGG", "GGG"},
         true,
         {"grass_mid", "grass_mid", "grass_mid", "dirt", "dirt", "dirt"}},
        {"open ends keep the edges of a gap",
         {"G.GG"},
         true,
         {"grass_right", "grass_left", "grass_mid"}},
        {"open ends next to stone", {"SGG"}, true, {"stone", "grass_left", "grass_mid"}},
        {"a world's own sheet",
         {"SGG", ".GG"},
         false,
         {"stone", "grass_left", "grass_right", "dirt_left", "dirt_right"},
         "castle_ground"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        nlohmann::json scene = {{"objects",
                                 {{{"name", "Ground"},
                                   {"components",
                                    {{"GroundGrid",
                                      {{"legend", {{"G", "terrain"}, {"S", "ground/stone"}}},
                                       {"rows", c.rows},
                                       {"openEnds", c.openEnds}}}}}}}}};
        if (c.terrainSheet)
            scene["objects"][0]["components"]["GroundGrid"]["terrainSheet"] = c.terrainSheet;
        h.Load(scene.dump());
        std::vector<std::string> sprites;
        for (const std::string& name :
             h.Find("Ground")->GetComponent<varnok::GroundGrid>()->TileSprites()) {
            sprites.push_back(name.substr(name.find('/') + 1));
            if (sprites.back() != "stone") {
                EXPECT_EQ(name.substr(0, name.find('/')),
                          c.terrainSheet ? c.terrainSheet : "ground");
            }
        }
        EXPECT_EQ(sprites, c.sprites);
    }
}
