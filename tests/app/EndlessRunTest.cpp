#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/data/BuildSettingsFile.h"
#include "platform/store/SqliteStore.h"
#include "support/GameRun.h"
#include "support/TempDir.h"

using testing_support::ActivePlayer;
using testing_support::DumpedObject;
using testing_support::RunGame;

// The scripted run through the endless level (80 seconds of play, seed 1): the hero
// runs and jumps through nine generated parts alive, the open end stays 200 units
// ahead of him, only the parts near him are awake and those left 400 units behind
// him are gone.
TEST(EndlessRun, TheScriptedRunCrossesTheGeneratedPartsWithOnlyTheNearOnesAwake) {
    testing_support::TempDir data;
    ASSERT_EQ(RunGame("--headless --seed 1 --frames 4800 --scene RezirEderi-Endless "
                      "--input " VARNOK_SOURCE_DIR "/tests/data/endless_run.json --data-dir " +
                      data.path.string() + " --dump " + data.File("dump.json") + " --capture 1:" +
                      data.File("start.png") + " --capture 4700:" + data.File("far.png")),
              0);
    auto dump = nlohmann::json::parse(data.ReadFile("dump.json"));
    EXPECT_EQ(dump["timeScale"], 1.0) << "still playing";
    const nlohmann::json* hero = ActivePlayer(dump);
    ASSERT_NE(hero, nullptr);
    const float heroX = (*hero)["position"][0];
    EXPECT_GT(heroX, 430);
    EXPECT_GE((*hero)["components"]["HeartSystem"]["curHealth"], 1);

    const nlohmann::json* generator = DumpedObject(dump, "PlatformGenerator");
    ASSERT_NE(generator, nullptr);
    EXPECT_GE(float((*generator)["components"]["PlatformGenerator"]["lastEndPosition"][0]),
              heroX + 200);
    int parts = 0, awake = 0;
    for (const auto& o : dump["objects"]) {
        if (!o["components"].contains("SleepWhenFar")) continue;
        ++parts;
        EXPECT_GE(float(o["position"][0]) + 50, heroX - 400) << o["path"] << " is held far behind";
        if (o["active"] != true) continue;
        ++awake;
        EXPECT_LT(std::fabs(float(o["position"][0]) + 25 - heroX), 75)
            << o["path"] << " is awake far from the hero";
    }
    EXPECT_GE(parts, 12) << "the parts from 400 units behind the hero to the open end";
    EXPECT_LE(awake, 3);

    platform::Log log;
    platform::SqliteStore store(data.path.string(), log);
    EXPECT_GT(store.GetInt("NumberOfCoins", 0), 20) << "coins along the way";
    EXPECT_TRUE(std::filesystem::exists(data.File("start.png")));
    EXPECT_TRUE(std::filesystem::exists(data.File("far.png")));
}

// The endless level is the level after the hand-built ones: the level select offers
// it once the last of them is finished, and its button starts it.
TEST(EndlessRun, TheLevelSelectOffersTheEndlessLevelAfterTheHandBuiltOnes) {
    platform::BuildSettings build;
    ASSERT_EQ(platform::LoadBuildSettings(platform::FindAssetsRoot(), build), "");
    const int index = build.SceneIndex("RezirEderi-Endless");
    ASSERT_EQ(build.Setting("lastLevel"), "RezirEderi-Endless");
    const std::string button =
        "LevelMenus/Panel/Frame/Level" + std::to_string(index - 1);  // the first level is at 2
    for (int levelAt : {index - 1, index}) {
        SCOPED_TRACE(levelAt);
        testing_support::TempDir data;
        {
            platform::Log log;
            platform::SqliteStore store(data.path.string(), log);
            store.SetInt("levelAt", levelAt);
        }
        data.WriteFile("menu.json",
                       R"({"events": [{"frame": 2, "click": "Canvas/Menu/LevelSelectButton"},
                                                   {"frame": 4, "click": ")" +
                           button + R"("}]})");
        ASSERT_EQ(
            RunGame("--headless --frames 12 --scene StartMenu --input " + data.File("menu.json") +
                    " --data-dir " + data.path.string() + " --dump " + data.File("dump.json")),
            0);
        auto dump = nlohmann::json::parse(data.ReadFile("dump.json"));
        EXPECT_EQ(dump["scene"]["name"], levelAt >= index ? "RezirEderi-Endless" : "StartMenu");
    }
}
