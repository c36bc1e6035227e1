/*
 * Checks that the HUD counters keep three things in agreement: the number in the settings store,
 * the static copy in each counter class, and the label on screen. The copies are static, so they
 * outlive a scene and a test, and each case first fills them with a wrong value. The store is then
 * written, kHud is loaded and one frame is run, in that order, because the counters read the store
 * on creation. Raising goes the other way, from the copy to the store and the label.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"
#include "player/HeartSystem.h"
#include "progress/CoinManager.h"
#include "progress/CoinStats.h"
#include "progress/DeathCounter.h"
#include "progress/EnemyCounter.h"
#include "progress/ScoreCounter.h"
#include "progress/keys.h"
#include "support/Harness.h"

using namespace platform;
using namespace varnok;
using testing_support::Harness;

namespace {

// Every HUD counter on its own label, and a one-heart player to die with the
// panels its death hides and shows.
const char* kHud = R"({"objects": [
    {"name": "Coins", "components": {"UiRect": {"size": [200, 50]}, "Text": {}, "CoinManager": {}}},
    {"name": "Purse", "components": {"UiRect": {"size": [200, 50]}, "Text": {}, "CoinStats": {}}},
    {"name": "Deaths", "components": {"UiRect": {"size": [200, 50]}, "Text": {}, "DeathCounter": {}}},
    {"name": "Kills", "components": {"UiRect": {"size": [200, 50]}, "Text": {}, "EnemyCounter": {}}},
    {"name": "Score", "components": {"UiRect": {"size": [200, 50]}, "Text": {}, "ScoreCounter": {}}},
    {"name": "Player", "tag": "Player", "components": {"HeartSystem": {"maxHealth": 1, "gameOver": "GameOver",
        "pauseButton": "PauseButton", "pauseMenu": "PauseMenu", "UiController": "UiController"}}},
    {"name": "GameOver", "active": false}, {"name": "PauseButton"}, {"name": "PauseMenu"}, {"name": "UiController"}]})";

// 77 matches no stored or expected count below, so a counter that kept an old copy instead of
// reading the store is caught at once.
void ScrambleCopies() {
    CoinManager::numberOfCoins = 77;
    CoinStats::numberOfCoins = 77;
    DeathCounter::numberOfDeaths = 77;
    EnemyCounter::enemyCounter = 77;
    ScoreCounter::scoreValue = 77;
}

std::string Label(Harness& h, const std::string& path) {
    return h.Get<ui::Text>(path)->text;
}

}  // namespace

TEST(Counters, LabelsShowTheStoredCountsFromCreation) {
    struct Case {
        const char* name;
        std::map<std::string, int> stored;
        std::map<std::string, std::string> labels;
    };
    const Case cases[] = {
        {"fresh store",
         {},
         {{"Coins", "x 0"}, {"Purse", "0"}, {"Deaths", "0"}, {"Kills", "0"}, {"Score", "0"}}},
        {"saved progress",
         {{keys::NumberOfCoins, 12},
          {keys::NumberOfDeaths, 3},
          {keys::EnemyCounter, -2},
          {keys::ScoreValue, 40}},
         {{"Coins", "x 12"}, {"Purse", "12"}, {"Deaths", "3"}, {"Kills", "-2"}, {"Score", "40"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrambleCopies();  // copies left from an earlier level are replaced on creation
        Harness h;
        // Written before the load. A key left out stands for a count of 0, as the fresh store
        // shows.
        for (auto& [key, value] : c.stored) h.store.SetInt(key, value);
        h.Load(kHud);
        h.RunFrames(1);
        for (auto& [path, text] : c.labels) EXPECT_EQ(Label(h, path), text) << path;
        auto stored = [&](const char* key) { return c.stored.count(key) ? c.stored.at(key) : 0; };
        EXPECT_EQ(CoinManager::numberOfCoins, stored(keys::NumberOfCoins));
        EXPECT_EQ(CoinStats::numberOfCoins, stored(keys::NumberOfCoins));
        EXPECT_EQ(DeathCounter::numberOfDeaths, stored(keys::NumberOfDeaths));
        EXPECT_EQ(EnemyCounter::enemyCounter, stored(keys::EnemyCounter));
        EXPECT_EQ(ScoreCounter::scoreValue, stored(keys::ScoreValue));
    }
}

TEST(Counters, RaiseAndStoreWritesTheCopyPlusOne) {
    struct Case {
        const char* name;
        const char* key;
        int* copy;
        const char* label;
        const char* prefix;
        std::function<void(Harness&)> raise;
    };
    // The pointer and the key are captured by value, so the returned function stays valid after
    // this call; the copies it points to are static and outlive it too.
    auto raise = [](int* copy, const char* key) {
        return [copy, key](Harness& h) { keys::RaiseAndStore(h.store, *copy, key); };
    };
    // Death is raised by the game itself, when the one-heart player takes 1 damage. The other
    // three call RaiseAndStore directly with the counter's copy.
    const Case cases[] = {
        {"coin", keys::NumberOfCoins, &CoinManager::numberOfCoins, "Coins", "x ",
         raise(&CoinManager::numberOfCoins, keys::NumberOfCoins)},
        {"death", keys::NumberOfDeaths, &DeathCounter::numberOfDeaths, "Deaths", "",
         [](Harness& h) { h.Get<HeartSystem>("Player")->TakeDamage(1); }},
        {"kill", keys::EnemyCounter, &EnemyCounter::enemyCounter, "Kills", "",
         raise(&EnemyCounter::enemyCounter, keys::EnemyCounter)},
        {"hit", keys::ScoreValue, &ScoreCounter::scoreValue, "Score", "",
         raise(&ScoreCounter::scoreValue, keys::ScoreValue)},
    };
    // The store changed behind the copy's back: cleared, or raised directly.
    const std::pair<const char*, std::function<void(SettingsStore&, const char*)>> changes[] = {
        {"store cleared", [](SettingsStore& s, const char*) { s.DeleteAll(); }},
        {"store raised directly", [](SettingsStore& s, const char* key) { s.SetInt(key, 9); }},
    };
    for (const Case& c : cases) {
        for (auto& [changeName, change] : changes) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << changeName);
            ScrambleCopies();
            Harness h;
            h.store.SetInt(c.key, 4);
            h.Load(kHud);
            h.RunFrames(1);
            change(h.store, c.key);
            // The copy took 4 at creation, so the result is 4 + 1 = 5 in the copy and the store
            // alike. Counting from the store would give 1 after clearing it and 10 after the
            // direct write of 9.
            c.raise(h);
            EXPECT_EQ(*c.copy, 5);
            EXPECT_EQ(h.store.GetInt(c.key), 5);
            h.RunFrames(1);
            EXPECT_EQ(Label(h, c.label), std::string(c.prefix) + "5");
            // One side is made a std::string so that the text is compared and not the pointers.
            // CoinStats keeps its own copy from creation, so its label stays at 4 while Coins goes
            // to 5.
            if (std::string(c.key) == keys::NumberOfCoins) {
                EXPECT_EQ(Label(h, "Purse"), "4");  // a display copy
            }

            // The next level's counters start from what was stored.
            *c.copy = 0;
            // The copy was set to 0 just above, so a label of 5 can only come from the store.
            h.Load(kHud);
            h.RunFrames(1);
            EXPECT_EQ(Label(h, c.label), std::string(c.prefix) + "5");
        }
    }
}
