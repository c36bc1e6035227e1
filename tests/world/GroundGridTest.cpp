#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/SceneAssets.h"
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

// The grid draws its tiles itself: in the drawing order of the sprites (after one made
// before it, under one made after it, at the same sorting order), only those in view,
// where its object is now, and nothing while its object is switched off.
TEST(GroundGrid, DrawsItsTilesInTheSpritesOrderWhereItsObjectIs) {
    using namespace rendertest;
    AssetsFolder assets;  // before the harness, which reads $VARNOK_ASSETS
    assets.Solid("red", kRed);
    assets.Solid("blue", kBlue);
    Harness h;
    // 100 pixels a world unit, the world's origin at the middle of the picture.
    h.Load(R"({"objects": [
        {"name": "Camera", "tag": "MainCamera", "components": {"OrthographicCamera": {
            "orthographicSize": 3.6, "backgroundColor": [0, 0, 0, 1]}}},
        {"name": "Under", "position": [0.5, 0.5], "components": {"SpriteRenderer": {"sprite": "blue"}}},
        {"name": "Ground", "components": {"GroundGrid": {"legend": {"R": "red"},
            "rows": ["RR..............................R"]}}},
        {"name": "Over", "position": [1.5, 0.5], "components": {"SpriteRenderer": {"sprite": "blue"}}}]})");
    Image image = CaptureNextFrame(h);
    EXPECT_EQ(PixelAt(image, 690, 310), kRed) << "over the sprite made before the grid";
    EXPECT_EQ(PixelAt(image, 790, 310), kBlue) << "under the sprite made after it";
    EXPECT_EQ(h.engine->Rendering().SpritesDrawn(), 4) << "two sprites and the two tiles in view";

    h.Find("Ground")->GetTransform().SetPosition({-3, 0});
    image = CaptureNextFrame(h);
    EXPECT_EQ(PixelAt(image, 390, 310), kRed) << "the tiles follow the grid's object";
    EXPECT_EQ(PixelAt(image, 690, 310), kBlue);

    h.Find("Ground")->SetActive(false);
    EXPECT_EQ(PixelAt(CaptureNextFrame(h), 390, 310), (Rgba{0, 0, 0, 255}));
}

// The grid's solid cells are box colliders of its own object, no object of their own: a
// ray, an overlap and a body that lands on it all meet the grid's object, with its tag
// and layer; the boxes follow the object when it moves and go when it is switched off.
TEST(GroundGrid, ItsCollidersAreItsOwnObjectsWhereverItIs) {
    Harness h;
    h.Load(R"({"objects": [
        {"name": "Ground", "tag": "Ground", "layer": "Ground", "position": [2, 0],
         "components": {"GroundGrid": {"legend": {"G": "terrain", "S": "ground/stone", "d": "ground/plank"},
            "decorative": "d", "rows": ["..S.", "..SS", "GGGG", "d..."]}}},
        {"name": "Crate", "position": [5.7, 6], "components": {"Rigidbody2D": {},
            "BoxCollider2D": {"size": [0.5, 0.5]}}}]})");
    SceneObject* ground = h.Find("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_TRUE(ground->Children().empty()) << "no object per collider";
    PhysicsSystem& physics = *h.engine->GetServices().physics;
    struct Probe {
        const char* what;
        float x;
        float top;  // where a ray straight down meets the ground; < 0: it meets nothing
    };
    auto probe = [&](const Probe& p) {
        SCOPED_TRACE(p.what);
        auto hit = physics.Raycast({p.x, 10}, {0, -1}, 20);
        if (p.top < 0) {
            EXPECT_FALSE(hit.has_value());
            return;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object, ground);
        EXPECT_EQ(hit->object->tag, "Ground");
        EXPECT_EQ(hit->object->layer, ground->layer);
        EXPECT_NEAR(hit->point.y, p.top, 1e-4f);
        auto inside = physics.OverlapCircleAll({p.x, p.top - 0.5f}, 0.1f, physics.DefaultMask());
        EXPECT_EQ(inside, std::vector<SceneObject*>{ground});
    };
    // Rows from the top: the plank row at the bottom is drawn only, so the terrain row
    // stands from 1 to 2 and the stone column from 2 to 4 (3 at its right).
    const Probe placed[] = {{"left of the grid", 1.5f, -1},
                            {"terrain", 2.5f, 2},
                            {"the stone column", 4.5f, 4},
                            {"the stone step", 5.2f, 3},
                            {"right of the grid", 6.5f, -1}};
    for (const Probe& p : placed) probe(p);
    h.RunSeconds(2);
    EXPECT_NEAR(h.Find("Crate")->GetTransform().Position().y, 3.25f, 0.02f)
        << "the crate rests on the stone step";

    ground->GetTransform().SetPosition({0, 0});
    const Probe moved[] = {{"terrain, moved", 0.5f, 2},
                           {"the stone column, moved", 2.5f, 4},
                           {"right of the moved grid", 4.5f, -1}};
    for (const Probe& p : moved) probe(p);

    ground->SetActive(false);
    probe({"switched off", 2.5f, -1});
}
