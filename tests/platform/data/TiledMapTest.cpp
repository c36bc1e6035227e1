/*
 * Checks the conversion of maps drawn in Tiled into scenes, from the exported JSON to a hero
 * running on the ground. MapAssets sets up a temporary assets folder with the shipped templates
 * and pictures and a build of one scene; a test writes its map there, calls Load and inspects the
 * error or the scene. The map must be in place before Load, which reads the build settings,
 * creates the harness and loads the scene in one go. One test goes round the folder and calls
 * TiledMapToScene directly, with callbacks in place of files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "enemies/MeleeEnemy.h"
#include "platform/data/BuildSettingsFile.h"
#include "platform/data/TiledMap.h"
#include "progress/CoinManager.h"
#include "support/Harness.h"
#include "support/TempDir.h"
#include "world/GroundGrid.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The scene a map's "base" names: the camera and the hero the level starts from.
constexpr const char* kBase = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0], "components": {
    "OrthographicCamera": {"orthographicSize": 5, "backgroundColor": "#7ec8f0"},
    "CameraFollow": {"followObject": "/Varnok", "followOffset": [4, 2]}}},
  {"name": "GameManager", "components": {"PlayerStats": {"speed": 5.5},
    "BulletSelector": {"bullets": ["/Varnok"]}}},
  {"template": "Varnok", "name": "Varnok", "active": false, "position": [0, 0],
   "components": {"Weapons": {"bullet": "BulletBasic"}}}]})";

// An assets folder whose build holds the test's scenes, with the shipped templates,
// pictures and sounds beside them.
struct MapAssets {
    testing_support::TempDir dir;
    platform::BuildSettings build;

    // sceneName becomes the only scene of the build; writing its file under scenes/ is left to the
    // test.
    explicit MapAssets(const std::string& sceneName) {
        const fs::path shipped = platform::FindAssetsRoot();
        // Links need absolute targets: a relative one would be looked up from the link's own
        // folder, not from where the test runs. The shipped scenes are not linked, so scenes/
        // holds only what a test puts there.
        for (const char* folder :
             {"templates", "sprites", "animations", "fonts", "sounds", "music"})
            fs::create_directory_symlink(fs::absolute(shipped / folder), dir.path / folder);
        json settings = json::parse(std::ifstream(shipped / "build.json"));
        // The braces make a list of one name, not a bare string.
        settings["scenes"] = {sceneName};
        dir.WriteFile("build.json", settings.dump());
        // A base is read through the map that names it and need not be in the build's scene list.
        dir.WriteFile("scenes/TiledBase.json", kBase);
    }
    // Returns the load's error text, empty on success. A second call replaces the harness, and
    // with it the scene that earlier pointers led into.
    std::string Load(const std::string& sceneName) {
        // The settings must be read before the harness is built from them. A failure here is
        // recorded but does not stop the load.
        EXPECT_EQ(platform::LoadBuildSettings(dir.path.string(), build), "");
        harness = std::make_unique<testing_support::Harness>(build);
        return harness->scene->LoadSceneNow(sceneName);
    }
    // Null until Load has run. As the last member it is destroyed first, while the settings and
    // the folder still exist.
    std::unique_ptr<testing_support::Harness> harness;
};

// A map drawn in Tiled (tests/data/tiled/Meadow.tmx), exported to JSON by Tiled itself
// as a designer's export would, loads as a level the hero plays: he stands on the
// tile layer's ground, picks up the coin in his way, and the goblin patrols between
// the markers its object properties point at.
TEST(TiledMap, AMapExportedByTiledLoadsAndPlays) {
    MapAssets assets("Meadow");
    const std::string tmx = std::string(VARNOK_SOURCE_DIR) + "/tests/data/tiled/Meadow.tmx";
    const std::string tmj = assets.dir.File("scenes/Meadow.tmj");
    // The offscreen platform lets Tiled, a Qt program, run without a display. Tilesets are
    // embedded because a map whose tileset is in a file of its own is refused. The quotes keep map
    // paths with spaces whole.
    const std::string command =
        "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + assets.dir.path.string() +
        " tiled --export-map json --embed-tilesets '" + tmx + "' '" + tmj + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0)
        << "Tiled could not export the map (./dev setup installs Debian's tiled)";
    ASSERT_EQ(assets.Load("Meadow"), "");
    platform::Scene& scene = *assets.harness->scene;

    platform::SceneObject* ground = scene.FindPath("/Ground");
    ASSERT_NE(ground, nullptr);
    const auto* grid = ground->GetComponent<varnok::GroundGrid>();
    ASSERT_NE(grid, nullptr);
    // Rows run from top to bottom, so row 7 is the lowest. The ASSERT also keeps the fixed row
    // numbers below within the grid.
    ASSERT_EQ(grid->rows.size(), 8u);
    // Looks up the character of a cell in the legend; one without an entry counts as empty. The
    // caller keeps both indexes within the grid.
    auto sprite = [&](int row, int column) {
        auto it = grid->legend.find(std::string(1, grid->rows[row][column]));
        return it == grid->legend.end() ? std::string("(empty)") : it->second;
    };
    EXPECT_EQ(grid->rows[7], std::string(30, grid->rows[7][0])) << "the bottom row, one kind";
    EXPECT_EQ(sprite(7, 0), "terrain");
    EXPECT_EQ(sprite(4, 12), "ground/stone") << "the stone pillar";
    EXPECT_EQ(sprite(3, 12), "(empty)");
    EXPECT_EQ(sprite(5, 26), "ground/stone") << "the tuft";
    EXPECT_EQ(grid->decorative, std::string(1, grid->rows[5][26])) << "drawn, no collider";
    EXPECT_TRUE(grid->openEnds) << "the layer's \"GroundGrid.openEnds\" property";
    // Tuft and pillar show the same sprite, but being decorative goes by symbol, so the sprite
    // needs two of them.
    EXPECT_NE(grid->rows[5][26], grid->rows[4][12]) << "the solid stone is another symbol";
    EXPECT_EQ(ground->GetTransform().Position(), (platform::Vec2{-4, -4}))
        << "the map's bottom-left corner at its origin";

    platform::SceneObject* goblin = scene.FindPath("/Goblin");
    ASSERT_NE(goblin, nullptr);
    const platform::Vec2 standing = goblin->GetTransform().Position();
    // Pixels become units at 32 to one, counted from the origin at -4: 672 / 32 = 21, and -4 + 21
    // = 17.
    EXPECT_NEAR(standing.x, -4 + 672.0f / 32, 1e-4) << "the middle of its box";
    EXPECT_NEAR(standing.y, -2, 1e-4) << "the floor of its box, on the ground";
    const auto* patrol = goblin->GetComponent<varnok::MeleeEnemy>();
    ASSERT_NE(patrol, nullptr);
    ASSERT_NE(patrol->leftLimit.Get(), nullptr);
    EXPECT_EQ(patrol->leftLimit.Get()->name, "GoblinLeft");
    ASSERT_NE(patrol->rightLimit.Get(), nullptr);
    EXPECT_EQ(patrol->rightLimit.Get()->name, "GoblinRight");

    platform::SceneObject* coin = scene.FindPath("/Coin");
    ASSERT_NE(coin, nullptr);
    platform::SceneObject* hero = scene.FindPath("/Varnok");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetTransform().Position(), (platform::Vec2{-2, -1.95f}))
        << "the map's \"/Varnok position\" moved the base scene's hero";

    // The count is static and may already hold something, so the check is on the difference.
    const int coins = varnok::CoinManager::numberOfCoins;
    // The axis stays at 1 for 60 frames. He starts at x = -2 and has to pass 0.5, a run of more
    // than 2.5 units.
    assets.harness->SetAxis(1);
    assets.harness->RunFrames(60);
    EXPECT_GT(hero->GetTransform().Position().x, 0.5f) << "he runs on the map's ground";
    EXPECT_NEAR(hero->GetTransform().Position().y, -2, 0.2f) << "standing on the top row";
    EXPECT_EQ(varnok::CoinManager::numberOfCoins, coins + 1) << "the coin in his way was picked up";
}

// Every fault of a map the game cannot use is one line naming the map file and the
// layer or object.
TEST(TiledMap, AMapTheGameCannotUseIsOneLineNamingTheMapAndThePlace) {
    // Only tile 0 has a sprite. With firstgid 1 it is written as 1 in the layer data, so a 2 there
    // means the next tile, which has none; the message quotes the number from the data.
    const json tileset = json::parse(R"({"firstgid": 1, "name": "ground", "tiles": [
        {"id": 0, "properties": [{"name": "sprite", "type": "string", "value": "terrain"}]}]})");
    // Fills in the settings the cases share, for a map of 2 x 1 cells. layers has to be a list.
    auto map = [&](json layers, json properties = json::array()) {
        return json{{"type", "map"},     {"orientation", "orthogonal"},
                    {"infinite", false}, {"tilewidth", 32},
                    {"tileheight", 32},  {"width", 2},
                    {"height", 1},       {"tilesets", json::array({tileset})},
                    {"layers", layers},  {"properties", properties}};
    };
    // The layer claims two cells whatever data holds, so {1} is one short. This returns a single
    // layer for the caller to put in a list, while objects below returns the list itself.
    auto tiles = [](json data) {
        return json{
            {"type", "tilelayer"}, {"name", "Ground"}, {"width", 2}, {"height", 1}, {"data", data}};
    };
    auto objects = [](json list) {
        return json::array({{{"type", "objectgroup"}, {"name", "Things"}, {"objects", list}}});
    };
    struct Case {
        const char* name;
        json map;
        std::string expected;
    };
    json isometric = map(json::array());
    isometric["orientation"] = "isometric";
    json infinite = map(json::array());
    infinite["infinite"] = true;
    json external = map(json::array());
    external["tilesets"] = json::array({{{"firstgid", 1}, {"source", "ground.tsx"}}});
    // An expected text that ends in a colon leaves the reason behind it open. The property "value"
    // fails because it lacks the dot between component and field, and the unnamed reference points
    // at id 1, an object given no name. The base has a /Varnok but no /Hero, which is what the
    // case with "/Hero position" relies on.
    const Case cases[] = {
        {"not a map", json::array(), "Bad.tmj: not a Tiled map"},
        {"isometric", isometric, "Bad.tmj: only orthogonal maps can be levels, not \"isometric\""},
        {"infinite", infinite, "Bad.tmj: an infinite map cannot be a level"},
        {"tileset in its own file", external,
         "Bad.tmj: tileset \"ground.tsx\" is kept in its own file: embed it in the map"},
        {"compressed tiles",
         map(json::array({{{"type", "tilelayer"},
                           {"name", "Ground"},
                           {"encoding", "base64"},
                           {"data", "AAAA"}}})),
         "Bad.tmj: layer \"Ground\": its tiles are compressed; save the layer format as CSV"},
        {"short layer", map(json::array({tiles({1})})),
         "Bad.tmj: layer \"Ground\": its tiles do not fill its width x height"},
        {"tile without a sprite", map(json::array({tiles({1, 2})})),
         "Bad.tmj: layer \"Ground\": column 1, row 0 holds a tile (id 2) without a \"sprite\" "
         "property"},
        {"unknown template",
         map(objects({{{"id", 4}, {"name", "Gob"}, {"type", "Gobin"}, {"x", 0}, {"y", 0}}})),
         "Bad.tmj: layer \"Things\", object 4 \"Gob\": no template \"Gobin\""},
        {"property that is no field",
         map(objects({{{"id", 5},
                       {"name", "Coin"},
                       {"x", 0},
                       {"y", 0},
                       {"properties", {{{"name", "value"}, {"type", "int"}, {"value", 2}}}}}})),
         "Bad.tmj: layer \"Things\", object 5 \"Coin\": property \"value\" is not "
         "\"Component.field\""},
        {"reference to an unnamed object",
         map(objects(
             {{{"id", 1}, {"x", 0}, {"y", 0}},
              {{"id", 2},
               {"name", "Goblin"},
               {"x", 0},
               {"y", 0},
               {"properties",
                {{{"name", "Enemy_Behaviour.leftLimit"}, {"type", "object"}, {"value", 1}}}}}})),
         "points at an object without a name"},
        {"missing base", map(json::array(), {{{"name", "base"}, {"value", "Nowhere"}}}),
         "Bad.tmj: the base scene \"Nowhere\": "},
        {"unknown map setting", map(json::array(), {{{"name", "gravity"}, {"value", 3}}}),
         "Bad.tmj: map property \"gravity\": not a map setting"},
        {"base object that is not there",
         map(json::array(), {{{"name", "base"}, {"value", "TiledBase"}},
                             {{"name", "/Hero position"}, {"value", "[1, 2]"}}}),
         "Bad.tmj: map property \"/Hero position\": the base scene has no object \"/Hero\""},
        {"a property that is not JSON",
         map(json::array(), {{{"name", "base"}, {"value", "TiledBase"}},
                             {{"name", "/Varnok position"}, {"value", "[1, "}}}),
         "map property \"/Varnok position\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapAssets assets("Bad");
        assets.dir.WriteFile("scenes/Bad.tmj", c.map.dump());
        const std::string error = assets.Load("Bad");
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// Any value of the map replaced by a value of another kind (a number for a list, a
// huge number, null, ...) is a map the game can use or one line naming the map: never
// a crash or an exception out of the loader.
TEST(TiledMap, EveryValueOfAnotherKindIsUsedOrOneLine) {
    // This map must be accepted as it stands and reach far into the converter: a base, map
    // settings, a tile layer, and objects inside a group. The cell 2147483649 is above 2147483647,
    // the largest signed 32-bit number, so cells do not fit a plain 32-bit int.
    const json good = json::parse(R"({"type": "map", "orientation": "orthogonal",
      "infinite": false, "tilewidth": 32, "tileheight": 32, "width": 2, "height": 2,
      "properties": [{"name": "base", "type": "string", "value": "TiledBase"},
                     {"name": "originX", "type": "float", "value": -1},
                     {"name": "/Varnok position", "type": "string", "value": "[0, 1]"}],
      "tilesets": [{"firstgid": 1, "name": "ground", "tiles": [
        {"id": 0, "properties": [{"name": "sprite", "type": "string", "value": "terrain"},
                                 {"name": "decorative", "type": "bool", "value": false}]}]}],
      "layers": [
        {"type": "tilelayer", "name": "Ground", "width": 2, "height": 2, "x": 0, "y": 0,
         "data": [0, 0, 1, 2147483649], "properties": [
           {"name": "sortingOrder", "type": "int", "value": 2}]},
        {"type": "group", "name": "Group", "layers": [
          {"type": "objectgroup", "name": "Things", "objects": [
            {"id": 1, "name": "Left", "x": 0, "y": 32, "point": true},
            {"id": 2, "name": "Goblin", "type": "Goblin", "x": 10, "y": 0, "width": 32,
             "height": 32, "properties": [
               {"name": "Enemy_Behaviour.leftLimit", "type": "object", "value": 1},
               {"name": "Coin.value", "type": "int", "value": 2},
               {"name": "active", "type": "bool", "value": true}]}]}]}]})");
    // 1e300 lies far outside the range of the integer types, and in C++ converting such a number
    // to one without a check is undefined behaviour.
    const json others[] = {nullptr, "x", -1, 1e300, json::array(), json::object(), true};
    // The callbacks stand in for the disk: any base name yields kBase, and Goblin is the only
    // template there is.
    platform::TiledConversion how;
    how.readBase = [](const std::string&, json& out, std::string&) {
        out = json::parse(kBase);
        return true;
    };
    how.templateExists = [](const std::string& name) { return name == "Goblin"; };
    json scene;
    std::string error;
    // The unspoilt map has to convert first, or the refusals below could come from something else
    // in it.
    ASSERT_TRUE(platform::TiledMapToScene(good, "Map.tmj", how, scene, error)) << error;
    int refused = 0;
    // flatten gives one entry for each leaf, keyed by a pointer such as /layers/0/data/2, so
    // single values are replaced and not whole lists or objects. The result is kept in a variable
    // because items() only refers to it.
    const json flat = good.flatten();
    for (const auto& [pointer, value] : flat.items()) {
        for (const json& other : others) {
            json map = good;
            map[json::json_pointer(pointer)] = other;
            SCOPED_TRACE(pointer + " = " + other.dump());
            error.clear();
            // Being accepted is a fair outcome; only a refusal has a message to check.
            if (platform::TiledMapToScene(map, "Map.tmj", how, scene, error)) continue;
            ++refused;
            // rfind from position 0 can match only at the very start, so this asks for a prefix.
            EXPECT_EQ(error.rfind("Map.tmj: ", 0), 0u) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
    // Without this the test would pass even if no map was refused and no message looked at.
    EXPECT_GT(refused, 0);
}

}  // namespace

// A base scene that places the hero once: the map's "/Varnok position" names the
// placing by the name of what it makes and moves all four hero objects, and the
// camera that starts from him with them.
TEST(TiledMap, APropertyMovesTheHeroPlacedOnceAndTheCameraWithHim) {
    MapAssets assets("Placed");
    // No entry here is named Varnok: the hero's gives only a template and the position [4, 0.05],
    // and the paths /Varnok to /Varnok[3] belong to the objects it makes.
    assets.dir.WriteFile("scenes/HeroBase.json", R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": {
        "OrthographicCamera": {"orthographicSize": 5},
        "CameraFollow": {"followObject": "/Varnok", "followOffset": [4, 2],
                         "startAtTarget": true, "startOffset": [2, 2.5]}}},
      {"name": "GameManager", "components": {"PlayerStats": {"speed": 5.5},
        "BulletSelector": {"bullets": ["/Varnok", "/Varnok[1]", "/Varnok[2]", "/Varnok[3]"]}}},
      {"template": "Hero", "position": [4, 0.05]},
      {"template": "LevelHud"}]})");
    const json map = json::parse(R"({"type": "map", "orientation": "orthogonal",
      "infinite": false, "tilewidth": 32, "tileheight": 32, "width": 2, "height": 1,
      "properties": [{"name": "base", "type": "string", "value": "HeroBase"},
                     {"name": "/Varnok position", "type": "string", "value": "[-2, -1.95]"}],
      "tilesets": [{"firstgid": 1, "name": "ground", "tiles": [
        {"id": 0, "properties": [{"name": "sprite", "type": "string", "value": "terrain"}]}]}],
      "layers": [{"type": "tilelayer", "name": "Ground", "width": 2, "height": 1,
                  "data": [1, 1]}]})");
    assets.dir.WriteFile("scenes/Placed.tmj", map.dump());
    ASSERT_EQ(assets.Load("Placed"), "");
    platform::Scene& scene = *assets.harness->scene;
    for (const char* path : {"/Varnok", "/Varnok[1]", "/Varnok[2]", "/Varnok[3]"}) {
        SCOPED_TRACE(path);
        platform::SceneObject* hero = scene.FindPath(path);
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->GetTransform().Position(), (platform::Vec2{-2, -1.95f}));
    }
    platform::SceneObject* camera = scene.FindPath("/Main Camera");
    ASSERT_NE(camera, nullptr);
    // The camera starts at the hero plus startOffset: -2 + 2 = 0 and -1.95 + 2.5 = 0.55. From the
    // base's own [4, 0.05] it would stand at 6 and 2.55, and with followOffset at 2 and 0.05, so
    // these numbers rule out both.
    EXPECT_NEAR(camera->GetTransform().Position().x, 0, 1e-5f);
    EXPECT_NEAR(camera->GetTransform().Position().y, 0.55f, 1e-5f);
}
