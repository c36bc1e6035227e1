#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include <utility>
#include "platform/core/Log.h"
#include "platform/files/Pictures.h"
#include "platform/store/SqliteStore.h"
#include "support/GameRun.h"
#include "support/TempDir.h"

using testing_support::ActivePlayer;
using testing_support::DumpedObject;
using testing_support::RunGame;

namespace {

nlohmann::json ReadDump(testing_support::TempDir& dir) {
    return nlohmann::json::parse(dir.ReadFile("dump.json"));
}

}  // namespace

// Every scene of the build loads and runs, so broken data fails here.
TEST(ShippedScenes, EachSceneOfTheBuildRunsForFiveHundredFrames) {
    testing_support::TempDir scratch;
    auto build = nlohmann::json::parse(scratch.ReadFile(VARNOK_SOURCE_DIR "/assets/build.json"));
    for (const auto& scene : build["scenes"]) {
        SCOPED_TRACE(scene.get<std::string>());
        testing_support::TempDir data;
        ASSERT_EQ(
            RunGame("--headless --frames 500 --scene " + scene.get<std::string>() + " --data-dir " +
                    data.path.string() + " --dump " + (data.path / "dump.json").string()),
            0);
        auto dump = ReadDump(data);
        EXPECT_EQ(dump["scene"]["name"], scene);
        EXPECT_EQ(dump["frame"], 500);
    }
}

// The scripted play of the first level: run right, shoot the goblin guarding the
// first stretch dead with three shots, jump the first gap, pick up the
// ammunition beyond it and stop before the step.
TEST(ShippedScenes, ScriptedPlayOfTheFirstLevel) {
    testing_support::TempDir data;
    ASSERT_EQ(
        RunGame("--headless --frames 300 --scene RezirEderi-Level-1 --input " VARNOK_SOURCE_DIR
                "/tests/data/level1_play.json --data-dir " +
                data.path.string() + " --dump " + (data.path / "dump.json").string()),
        0);
    auto dump = ReadDump(data);
    const nlohmann::json* player = ActivePlayer(dump);
    ASSERT_NE(player, nullptr);
    float x = (*player)["position"][0], y = (*player)["position"][1];
    EXPECT_GT(x, 21.5f) << "past the first gap";
    EXPECT_LT(x, 26.0f) << "stopped before the step";
    EXPECT_NEAR(y, 0, 0.1f) << "standing on the ground";
    const auto& c = (*player)["components"];
    EXPECT_EQ(c["HeartSystem"]["curHealth"], 3);
    EXPECT_EQ(c["Weapons"]["currentAmmo"], 20)
        << "three shots, then a pickup of ten filled it to the cap";
    EXPECT_EQ(dump["timeScale"], 1.0);
    int nearGoblins = 0;
    for (const auto& o : dump["objects"])
        if (o["name"] == "Goblin" && o["position"][0] < 50.0f) ++nearGoblins;
    EXPECT_EQ(nearGoblins, 0) << "shot dead: only the goblin of the far stretch is left";
    platform::Log log;
    platform::SqliteStore store(data.path.string(), log);
    EXPECT_EQ(store.GetInt("ScoreValue", 0), 3) << "a point for every hit";
    EXPECT_EQ(store.GetInt("EnemyCounter", 0), 1);
}

namespace {

// Three shots while running right: the goblin on the first stretch falls to them.
const char* kShootTheGoblin =
    R"({"frame": 20, "press": ["Shoot"]}, {"frame": 22, "release": ["Shoot"]},
    {"frame": 50, "press": ["Shoot"]}, {"frame": 52, "release": ["Shoot"]},
    {"frame": 80, "press": ["Shoot"]}, {"frame": 82, "release": ["Shoot"]})";

}  // namespace

// Running into the first gap is a long fall: the game-over panel shows, time
// stops and no death is counted.
TEST(ShippedScenes, FallingIntoAGapEndsTheGameWithoutADeath) {
    testing_support::TempDir data;
    data.WriteFile("run.json",
                   std::string(R"({"events": [{"frame": 1, "axis": {"Horizontal": 1}}, )") +
                       kShootTheGoblin + "]}");
    ASSERT_EQ(RunGame("--headless --frames 400 --scene RezirEderi-Level-1 --input " +
                      (data.path / "run.json").string() + " --data-dir " + data.path.string() +
                      " --dump " + (data.path / "dump.json").string()),
              0);
    auto dump = ReadDump(data);
    EXPECT_EQ(dump["timeScale"], 0.0);
    bool panelShown = false;
    for (const auto& o : dump["objects"])
        if (o["path"] == "HUD/GameOver") panelShown = o["active"];
    EXPECT_TRUE(panelShown);
    int deaths = -1;
    for (const auto& o : dump["objects"])
        if (o["path"] == "HUD/Stats/Deaths")
            deaths = o["components"]["DeathCounter"]["numberOfDeaths"];
    EXPECT_EQ(deaths, 0);
}

// A session from the start menu: Play, run, pause with Escape, resume with the
// button, pause again and go home through the background load. The dump at each
// stage shows the scene, the time scale and whether the pause menu is up. The
// advert service, started by the menu, answers the level's requests although the
// menu was left before it had started.
TEST(ShippedScenes, PlayRunPauseResumeAndGoHome) {
    struct Case {
        int frames;
        const char* scene;
        double timeScale;
        bool paused;
    };
    // Play shows the loading screen, its bar filling for 0.4 s, before the level opens at
    // frame 35. By then the advert service has started, so Home shows its interstitial
    // over the start menu, and game time stands still under it until it is closed.
    const Case cases[] = {
        {30, "StartMenu", 1.0, false},          {80, "RezirEderi-Level-1", 1.0, false},
        {95, "RezirEderi-Level-1", 0.0, true},  {120, "RezirEderi-Level-1", 1.0, false},
        {130, "RezirEderi-Level-1", 0.0, true}, {185, "StartMenu", 0.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        testing_support::TempDir data;
        data.WriteFile("flow.json", R"({"events": [
            {"frame": 10, "click": "Canvas/Menu/Play"},
            {"frame": 45, "axis": {"Horizontal": 1}}, {"frame": 75, "axis": {"Horizontal": 0}},
            {"frame": 85, "keys_down": ["escape"]}, {"frame": 86, "keys_up": ["escape"]},
            {"frame": 105, "click": "HUD/PauseMenu/Frame/Resume"},
            {"frame": 125, "keys_down": ["escape"]}, {"frame": 126, "keys_up": ["escape"]},
            {"frame": 135, "click": "HUD/PauseMenu/Frame/Home"}]})");
        ASSERT_EQ(RunGame("--headless --frames " + std::to_string(c.frames) + " --input " +
                          (data.path / "flow.json").string() + " --data-dir " + data.path.string() +
                          " --dump " + (data.path / "dump.json").string()),
                  0);
        auto dump = ReadDump(data);
        EXPECT_EQ(dump["scene"]["name"], c.scene);
        EXPECT_EQ(dump["timeScale"], c.timeScale);
        bool paused = false;
        for (const auto& o : dump["objects"])
            if (o["path"] == "HUD/PauseMenu") paused = o["active"];
        EXPECT_EQ(paused, c.paused);
        if (std::string(c.scene) == "RezirEderi-Level-1") {
            const nlohmann::json* player = ActivePlayer(dump);
            ASSERT_NE(player, nullptr);
            EXPECT_GT(float((*player)["position"][0]), 5.0f) << "the run moved the player";
        }
    }
}

// A stored bullet choice arms the second player object of the level, and the
// camera follows that one.
TEST(ShippedScenes, StoredBulletChoiceArmsItsPlayerAndTheCameraFollowsIt) {
    testing_support::TempDir data;
    {
        platform::Log log;
        platform::SqliteStore store(data.path.string(), log);
        store.SetInt("SelectedBullet", 1);
    }
    data.WriteFile("run.json",
                   std::string(R"({"events": [{"frame": 1, "axis": {"Horizontal": 1}}, )") +
                       kShootTheGoblin + R"(, {"frame": 120, "axis": {"Horizontal": 0}}]})");
    ASSERT_EQ(RunGame("--headless --frames 200 --scene RezirEderi-Level-1 --input " +
                      (data.path / "run.json").string() + " --data-dir " + data.path.string() +
                      " --dump " + (data.path / "dump.json").string()),
              0);
    auto dump = ReadDump(data);
    const nlohmann::json* player = ActivePlayer(dump);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ((*player)["path"], "Varnok[1]");
    EXPECT_EQ((*player)["components"]["Weapons"]["bullet"], "BulletFire");
    float playerX = (*player)["position"][0], cameraX = -1;
    for (const auto& o : dump["objects"])
        if (o["name"] == "Main Camera") cameraX = o["position"][0];
    EXPECT_GT(playerX, 12.0f);
    EXPECT_LT(std::abs(cameraX - playerX), 4.0f) << "the camera kept the armed player in view";
}

// A scripted play finishes each level through its exit: every enemy shot dead,
// the win screen up with time stopped, the next level opened. The first level:
// its goblin, the steps and the block, the zombie shot from the edge of the wide
// gap while the bobbing slab is up (the view zoomed out to show him across it: a
// shot that leaves the view is gone), a double jump over the gap, a wait for the
// last goblin to patrol away, a jump over the hump and three shots, then the
// run to the exit. The second: its goblin (the hero stops to shoot once he sees
// him) and zombie, then the boss beaten with bullets; his flag rises, his coin is taken and the
// exit lies beyond. After either, the level select and the start menu's level strip offer level 2,
// and level 3 once the second is finished. The fourth: the truck past a zombie and a goblin, the
// rune that raises the stairs up the cliff, the zombie at the flag. In the castle: the
// planks that fall under the hero across three moats; the archers on the walls, each
// shot from where he stands; the ferries waited for at the edge; the gems that carry
// him over tall walls and a wide moat before their time runs out; and the warden of
// the hall, whose way out shows once he is beaten. Each opens the level after it.
TEST(ShippedScenes, ScriptedPlaysFinishTheLevelsThroughTheirExits) {
    struct Case {
        const char* scene;
        const char* input;
        int frames;
        float exitX;
        int kills;
        int minCoins;
        const char* flag;  // an object that must show at the end, or null
    };
    const Case cases[] = {
        {"RezirEderi-Level-1", "level1_finish.json", 1150, 66.0f, 3, 1, nullptr},
        {"RezirEderi-Level-2", "level2_play.json", 1480, 79.0f, 3, 25, "BossFlag"},
        {"RezirEderi-Level-4", "level4_play.json", 1100, 95.0f, 3, 10, "OpenWay"},
        {"RezirEderi-Level-6", "level6_play.json", 2620, 208.0f, 3, 15, nullptr},
        {"RezirEderi-Level-7", "level7_play.json", 3070, 209.0f, 8, 29, nullptr},
        {"RezirEderi-Level-8", "level8_play.json", 3720, 212.0f, 4, 19, nullptr},
        {"RezirEderi-Level-9", "level9_play.json", 2520, 214.0f, 4, 18, nullptr},
        {"RezirEderi-Level-10", "level10_play.json", 2170, 135.0f, 3, 36, "WardenExit"},
    };
    testing_support::TempDir scratch;
    auto scenes =
        nlohmann::json::parse(scratch.ReadFile(VARNOK_SOURCE_DIR "/assets/build.json"))["scenes"];
    auto buildIndex = [&](const std::string& scene) {
        for (std::size_t i = 0; i < scenes.size(); ++i)
            if (scenes[i] == scene) return int(i);
        return -1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Finishing the level at build index i opens the one after it: levelAt i + 1,
        // the level select's tile of level number i (the first level, index 2, is 1).
        const int index = buildIndex(c.scene);
        ASSERT_GE(index, 2);
        const int levelAt = index + 1;
        testing_support::TempDir data;
        ASSERT_EQ(
            RunGame("--headless --frames " + std::to_string(c.frames) + " --scene " + c.scene +
                    " --input " VARNOK_SOURCE_DIR "/tests/data/" + c.input + " --data-dir " +
                    data.path.string() + " --dump " + (data.path / "dump.json").string()),
            0);
        auto dump = ReadDump(data);
        EXPECT_EQ(dump["timeScale"], 0.0) << "the win screen stops time";
        const nlohmann::json* win = DumpedObject(dump, "HUD/WinScreen");
        ASSERT_NE(win, nullptr);
        EXPECT_EQ((*win)["active"], true);
        const nlohmann::json* controls = DumpedObject(dump, "HUD/Controls");
        ASSERT_NE(controls, nullptr);
        EXPECT_EQ((*controls)["active"], false);
        const nlohmann::json* player = ActivePlayer(dump);
        ASSERT_NE(player, nullptr);
        EXPECT_GT((*player)["position"][0], c.exitX) << "at the exit";
        EXPECT_GE((*player)["components"]["HeartSystem"]["curHealth"], 1);
        for (const auto& o : dump["objects"]) {
            EXPECT_NE(o["tag"], "Enemy") << o["path"] << " is still there";
            EXPECT_NE(o["name"], "BossCoin") << "collected";
        }
        if (c.flag) {
            const nlohmann::json* flag = DumpedObject(dump, c.flag);
            ASSERT_NE(flag, nullptr);
            EXPECT_EQ((*flag)["active"], true) << "the boss's flag or way out once he is beaten, "
                                                  "the stairs once the rune is stepped on";
        }
        {
            platform::Log log;
            platform::SqliteStore store(data.path.string(), log);
            EXPECT_EQ(store.GetInt("EnemyCounter", 0), c.kills) << "every enemy of the level";
            EXPECT_EQ(store.GetInt("levelAt", 0), levelAt);
            EXPECT_GE(store.GetInt("NumberOfCoins", 0), c.minCoins);
        }

        data.WriteFile("menu.json",
                       R"({"events": [{"frame": 2, "click": "Canvas/Menu/LevelSelectButton"}]})");
        ASSERT_EQ(RunGame("--headless --frames 6 --scene StartMenu --input " +
                          (data.path / "menu.json").string() + " --data-dir " + data.path.string() +
                          " --dump " + (data.path / "dump.json").string()),
                  0);
        auto menu = ReadDump(data);
        const nlohmann::json* panel = DumpedObject(menu, "LevelMenus/Panel");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ((*panel)["active"], true) << "the menu's Levels button opens the level select";
        const std::string next = "Panel/Frame/Level" + std::to_string(std::min(index, 10));
        for (auto [tile, open] : {std::pair{std::string("Panel/Frame/Level1"), true},
                                  {"Panel/Frame/Level2", true},
                                  {"Panel/Frame/Level3", levelAt >= 4},
                                  {next, true},
                                  {"Strip/L02", true}}) {
            SCOPED_TRACE(tile);
            const nlohmann::json* button = DumpedObject(menu, "LevelMenus/" + tile);
            ASSERT_NE(button, nullptr);
            bool offered = (*button)["active"] == true &&
                           (*button)["components"]["Button"]["interactable"] == true;
            EXPECT_EQ(offered, open);
        }
    }
}

// The backgrounds of both worlds cover the view at any aspect from 4:3 to 21:9 (and
// the phone's 19.5:9, and a short 3:1 window), at the start and after a run past the
// first gap: no pixel of the bare camera colour shows at any edge of the picture.
TEST(ShippedScenes, BackgroundsCoverTheViewAtEveryAspect) {
    struct World {
        const char* scene;
        const char* input;
        std::uint8_t bare[3];  // the camera's background colour
    };
    const World worlds[] = {{"RezirEderi-Level-1", "level1_play.json", {0x7e, 0xc8, 0xf0}},
                            {"RezirEderi-Level-8", "level8_play.json", {0x2a, 0x20, 0x48}}};
    const char* sizes[] = {"800x600", "1280x720", "2340x1080", "2520x1080", "1200x400"};
    for (const World& world : worlds) {
        for (const char* size : sizes) {
            SCOPED_TRACE(testing::Message() << world.scene << " at " << size);
            testing_support::TempDir data;
            ASSERT_EQ(RunGame(std::string("--headless --frames 300 --scene ") + world.scene +
                              " --size " + size + " --input " VARNOK_SOURCE_DIR "/tests/data/" +
                              world.input + " --data-dir " + data.path.string() + " --capture 1:" +
                              data.File("start.png") + " --capture 299:" + data.File("run.png")),
                      0);
            for (const char* picture : {"start.png", "run.png"}) {
                platform::Log log;
                std::optional<platform::Image> image = platform::LoadPng(data.File(picture), log);
                ASSERT_TRUE(image.has_value()) << picture;
                int bare = 0;
                auto look = [&](int x, int y) {
                    const std::uint8_t* p =
                        &image->rgba[(static_cast<size_t>(y) * image->width + x) * 4];
                    bare += p[0] == world.bare[0] && p[1] == world.bare[1] && p[2] == world.bare[2];
                };
                for (int x = 0; x < image->width; ++x) look(x, 0), look(x, image->height - 1);
                for (int y = 0; y < image->height; ++y) look(0, y), look(image->width - 1, y);
                EXPECT_EQ(bare, 0) << picture;
            }
        }
    }
}
