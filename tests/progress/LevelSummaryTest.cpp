/*
 * Checks how times, names and counts reach the player on the level-complete panel and in the level
 * select. Both panel tests load scenes of the shipped build into a Harness, prepare the store
 * before loading, then switch the panel on and run a frame so that its texts are filled before
 * they are read. The best time links the two: the first panel stores it under keys::BestTime of
 * the scene name, and the level select reads the same key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/CoinManager.h"
#include "progress/EnemyCounter.h"
#include "progress/TimeTaken.h"
#include "progress/TimeText.h"
#include "progress/keys.h"
#include "support/Harness.h"
#include "support/ShippedGame.h"

using namespace platform;
using namespace varnok;

namespace {

std::string Label(testing_support::Harness& h, const std::string& path) {
    auto* text = h.Get<ui::Text>(path);
    // ASSERT_NE cannot be used in a function that returns a value, so a missing label is recorded
    // as a failure and an empty text returned, which keeps the test running.
    EXPECT_NE(text, nullptr) << path;
    return text ? text->text : "";
}

}  // namespace

TEST(ClockText, WritesMinutesAndWholeSeconds) {
    // Seconds are cut off, not rounded, so 9.99 stays 0:09 and 3599.9 stays 59:59. 65.4 gives 1
    // minute and 5 seconds, and a time below zero reads 0:00.
    const std::pair<float, const char*> cases[] = {{0, "0:00"},     {9.99f, "0:09"},
                                                   {65.4f, "1:05"}, {600, "10:00"},
                                                   {-3, "0:00"},    {3599.9f, "59:59"}};
    for (auto [seconds, text] : cases) EXPECT_EQ(ClockText(seconds), text) << seconds;
}

// The level-complete panel of a shipped level names the level and shows the time
// the HUD counted and the coins and kills of this visit; the time becomes the
// level's best when there is none yet or it beats the stored one.
TEST(LevelSummary, ShowsTheLevelTimeCoinsAndKillsAndKeepsTheBestTime) {
    struct Case {
        const char* name;
        std::optional<float> storedBest;
        float time;
        float bestAfter;
        const char* bestLine;
    } cases[] = {
        {"first finish", std::nullopt, 65.4f, 65.4f, "First finish!"},
        {"slower than the best", 50.0f, 65.4f, 50.0f, "Best 0:50"},
        {"faster than the best", 90.0f, 65.4f, 65.4f, "New best time!"},
    };
    const BuildSettings build = testing_support::ShippedBuild();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::Harness h(build);
        const std::string key = keys::BestTime("RezirEderi-Level-1");
        // These totals are in the store when the level loads, and the panel shows only what came
        // after: 12 - 10 = 2 coins and 4 - 3 = 1 kill.
        h.store.SetInt(keys::NumberOfCoins, 10);  // from earlier play
        h.store.SetInt(keys::EnemyCounter, 3);
        if (c.storedBest) h.store.SetFloat(key, *c.storedBest);
        ASSERT_EQ(h.scene->LoadSceneNow("RezirEderi-Level-1"), "");
        h.RunFrames(2);
        h.Get<TimeTaken>("HUD/Time/Count")->scoreValue = c.time;
        for (int i = 0; i < 2; ++i)
            keys::RaiseAndStore(h.store, CoinManager::numberOfCoins, keys::NumberOfCoins);
        keys::RaiseAndStore(h.store, EnemyCounter::enemyCounter, keys::EnemyCounter);
        h.Find("HUD/WinScreen")->SetActive(true);
        h.RunFrames(1);
        EXPECT_EQ(Label(h, "HUD/WinScreen/Frame/LevelName"), "Ruined Gate");
        EXPECT_EQ(Label(h, "HUD/WinScreen/Frame/Stats/Time"), "1:05");
        EXPECT_EQ(Label(h, "HUD/WinScreen/Frame/Stats/Coins"), "2");
        EXPECT_EQ(Label(h, "HUD/WinScreen/Frame/Stats/Kills"), "1");
        EXPECT_EQ(Label(h, "HUD/WinScreen/Frame/Best"), c.bestLine);
        // The default of -1 would stand out if no time had been stored. 65.4 replaces 90 but not
        // 50.
        EXPECT_FLOAT_EQ(h.store.GetFloat(key, -1), c.bestAfter);
    }
}

// The level select names each level of the build and shows its best time; the
// buttons of levels the build does not have stay hidden.
TEST(LevelSelector, ShowsEachLevelsNameAndBestTime) {
    const BuildSettings build = testing_support::ShippedBuild();
    testing_support::Harness h(build);
    h.store.SetFloat(keys::BestTime("RezirEderi-Level-1"), 65.4f);
    h.store.SetFloat(keys::BestTime("RezirEderi-Level-3"), 600);
    // Buttons follow the order of the build and not the number in the scene name: this scene is
    // the ninth level, so its 95 s appear as 1:35 on Level9, while Level10 belongs to the endless
    // level.
    h.store.SetFloat(keys::BestTime("RezirEderi-Level-10"), 95);
    ASSERT_EQ(h.scene->LoadSceneNow("StartMenu"), "");
    h.RunFrames(1);
    h.Find("LevelMenus/Panel")->SetActive(true);
    h.RunFrames(1);
    struct Case {
        const char* button;
        const char* label;
        const char* best;
    } cases[] = {
        {"Level1", "1. Ruined Gate", "Best 1:05"},
        {"Level2", "2. Broken Fields", "Not finished yet"},
        {"Level3", "3. Torchlit Keep", "Best 10:00"},
        {"Level4", "4. Boss Road", "Not finished yet"},
        {"Level5", "5. Crumbling Moat", "Not finished yet"},
        {"Level9", "9. Warden's Hall", "Best 1:35"},
        {"Level10", "10. Endless Run", "Not finished yet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const std::string path = std::string("LevelMenus/Panel/Frame/") + c.button;
        ASSERT_TRUE(h.Find(path)->ActiveSelf());
        EXPECT_EQ(Label(h, path + "/Label"), c.label);
        EXPECT_EQ(Label(h, path + "/Best"), c.best);
    }

    // A build of five levels leaves the last five buttons hidden.
    BuildSettings small = build;
    // The erased range starts with Level-6 and stops before the endless level, which stays and
    // moves up from tenth place to fifth. That is why Level5 now reads Endless Run instead of
    // Crumbling Moat.
    small.scenes.erase(std::find(small.scenes.begin(), small.scenes.end(), "RezirEderi-Level-6"),
                       std::find(small.scenes.begin(), small.scenes.end(), "RezirEderi-Endless"));
    testing_support::Harness few(small);
    ASSERT_EQ(few.scene->LoadSceneNow("StartMenu"), "");
    few.RunFrames(1);
    few.Find("LevelMenus/Panel")->SetActive(true);
    few.RunFrames(1);
    EXPECT_EQ(Label(few, "LevelMenus/Panel/Frame/Level5/Label"), "5. Endless Run");
    EXPECT_FALSE(few.Find("LevelMenus/Panel/Frame/Level6")->ActiveSelf())
        << "the build has five levels";
}
