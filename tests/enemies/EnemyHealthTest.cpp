/*
 * Checks what happens when enemies and the boss take damage and when the boss coin is touched:
 * score, kill count, drops, removal and payout. Scenes are built as JSON text, loaded into a
 * Harness and advanced frame by frame; results are read from the settings store, the counters'
 * static copies and the objects left in the scene. Starting values in the store and the drop
 * template are set before the scene is loaded. One frame then runs before the first hit or move.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "enemies/Boss_Coin.h"
#include "enemies/Boss_Health_Script.h"
#include "enemies/Boss_Script.h"
#include "enemies/HealthScript.h"
#include "enemies/TheBoss.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/SettingsStore.h"
#include "progress/CoinManager.h"
#include "progress/EnemyCounter.h"
#include "progress/ScoreCounter.h"
#include "progress/keys.h"
#include "support/Harness.h"

using namespace platform;
using namespace varnok;
using testing_support::Harness;

namespace {

const char* kDrop = R"({"name": "Drop", "tag": "Drop"})";

// The HUD's score and kill counters load their copies; the enemy stands beside them.
std::string EnemyScene(float startHealth, float chance, bool withDrop = true) {
    nlohmann::json health = {{"startHealth", startHealth}, {"chanceToSpawnAmmo", chance}};
    // Left out, the reference stays unset; the drop test uses this to check that a kill then
    // leaves nothing and logs a message.
    if (withDrop) health["ammoDrop"] = "Drop";
    nlohmann::json scene = {
        {"objects",
         {{{"name", "Score"}, {"components", {{"ScoreCounter", nlohmann::json::object()}}}},
          {{"name", "Kills"}, {"components", {{"EnemyCounter", nlohmann::json::object()}}}},
          {{"name", "Enemy"}, {"position", {3, 1}}, {"components", {{"HealthScript", health}}}}}}};
    return scene.dump();
}

// The count goes by the tag in kDrop and takes in whatever earlier kills left in the current
// scene.
int Drops(Harness& h) {
    return static_cast<int>(h.scene->FindAllWithTag("Drop").size());
}

}  // namespace

// Hits within one frame on one enemy, then the frame's end: score, kills, removal.
TEST(HealthScript, EveryHitScoresAndTheBeatingHitKillsOnce) {
    struct Case {
        const char* name;
        float startHealth;
        std::vector<float> hits;
        // Both are increments on the stored starting values, not totals.
        int score, kills;
        bool removed;
    };
    const Case cases[] = {
        {"a hit it survives", 30, {10}, 1, 0, false},
        {"a hit of no damage still scores", 30, {0}, 1, 0, false},
        {"a hit to exactly 0 kills", 20, {10, 10}, 2, 1, true},
        {"no start health: the first hit kills, even of 0", 0, {0}, 1, 1, true},
        {"two hits in one frame on a weak enemy kill it once", 5, {10, 10}, 2, 1, true},
        {"hits below 0 still score", 10, {10, 10, 10}, 3, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        // Starting from 40 and 2 rather than 0 shows that hits add to the saved counts instead of
        // restarting them. Both must be stored before Load, so that the counters pick them up.
        h.store.SetInt(keys::ScoreValue, 40);
        h.store.SetInt(keys::EnemyCounter, 2);
        h.AddTemplate("Drop", kDrop);
        // A chance of 100 makes every kill leave a drop, so the number of drops shows how often
        // the kill ran.
        h.Load(EnemyScene(c.startHealth, 100));
        h.RunFrames(1);
        // No frame runs between the hits, so the enemy can still be looked up after the beating
        // one. With 10 health and hits of 10, 10 and 10, the first kills and all three score: the
        // score ends at 43 and the kills at 3.
        for (float damage : c.hits) h.Get<HealthScript>("Enemy")->TakeDamage(damage);
        EXPECT_EQ(h.store.GetInt(keys::ScoreValue, 0), 40 + c.score);
        EXPECT_EQ(ScoreCounter::scoreValue, 40 + c.score);
        EXPECT_EQ(h.store.GetInt(keys::EnemyCounter, 0), 2 + c.kills);
        EXPECT_EQ(EnemyCounter::enemyCounter, 2 + c.kills);
        EXPECT_EQ(Drops(h), c.kills) << "one drop roll per kill";
        h.RunFrames(1);
        EXPECT_EQ(h.Find("Enemy") == nullptr, c.removed);
    }
}

// The drop roll is a seeded uniform draw from 0 to 100 against the chance.
TEST(HealthScript, DropChanceDecidesTheAmmunitionLeftBehind) {
    struct Case {
        float chance;
        bool withDrop;
        // At chance 50 the expected count is 100 with a standard deviation of about 7, so 75 to
        // 125 allows roughly three and a half deviations. The other cases allow none.
        int lowest, highest;  // drops out of 200 kills
    };
    const Case cases[] = {
        {0, true, 0, 0}, {50, true, 75, 125}, {100, true, 200, 200}, {100, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chance);
        Harness h;
        h.AddTemplate("Drop", kDrop);
        int drops = 0;
        // Start health 1 and a hit of 1 make each round one kill. The exact total of 200 at chance
        // 100 holds only if each Load starts without the drops of the round before.
        for (int i = 0; i < 200; ++i) {
            h.Load(EnemyScene(1, c.chance, c.withDrop));
            h.RunFrames(1);
            h.Get<HealthScript>("Enemy")->TakeDamage(1);
            drops += Drops(h);
        }
        EXPECT_GE(drops, c.lowest);
        EXPECT_LE(drops, c.highest);
        if (!c.withDrop) {
            EXPECT_TRUE(h.log.Contains("ammoDrop is not set")) << "the designer is told";
        }
    }
}

namespace {

// A boss with its sprite and capsule, the flag both boss components show, and
// a ScoreCounter and EnemyCounter for the copies.
std::string BossScene(float chance, bool withBoss = true) {
    nlohmann::json objects = nlohmann::json::parse(R"([
        {"name": "Score", "components": {"ScoreCounter": {}}},
        {"name": "Kills", "components": {"EnemyCounter": {}}},
        {"name": "Flag"},
        {"name": "Watcher", "components": {"Boss_Script": {"boss": "Boss", "flag": "Flag"}}}])");
    nlohmann::json boss =
        nlohmann::json::parse(R"({"name": "Boss", "position": [2, 0], "components": {
        "SpriteRenderer": {"sprite": "varnok/idle0"}, "CapsuleCollider2D": {}, "TheBoss": {},
        "Boss_Health_Script": {"startHealth": 20, "flag": "Flag", "collider": "Boss", "renderer": "Boss", "ammoDrop": "Drop"}},
        "children": [{"name": "HitBox", "components": {"BoxCollider2D": {"isTrigger": true}, "Enemy_HitBox": {"damage": 1}}}]})");
    boss["components"]["Boss_Health_Script"]["chanceToSpawnAmmo"] = chance;
    // Index 3 is the Watcher, so the order of the array above matters. Without a boss its
    // reference is erased, which gives an unset field rather than a name that finds nothing.
    if (withBoss)
        objects.push_back(boss);
    else
        objects[3]["components"]["Boss_Script"].erase("boss");
    return nlohmann::json{{"objects", objects}}.dump();
}

}  // namespace

TEST(Boss_Health_Script, BeatenBossHidesShowsTheFlagAndGoesTwoSecondsLater) {
    Harness h;
    h.AddTemplate("Drop", kDrop);
    h.Load(BossScene(100));
    h.RunFrames(1);
    auto* boss = h.Get<Boss_Health_Script>("Boss");
    EXPECT_FALSE(h.Find("Flag")->ActiveSelf()) << "hidden on start";
    // Of 20 health, 10 is left after the first hit and 0 after the second, so the third lands on a
    // boss already beaten: three points, one kill.
    boss->TakeDamage(10);
    EXPECT_TRUE(boss->IsActive());
    boss->TakeDamage(10);
    boss->TakeDamage(10);  // a hit on a beaten boss scores but kills no more
    EXPECT_EQ(h.store.GetInt(keys::ScoreValue, 0), 3);
    EXPECT_EQ(h.store.GetInt(keys::EnemyCounter, 0), 1);
    EXPECT_FALSE(boss->IsActive());
    EXPECT_FALSE(h.Get<SpriteRenderer>("Boss")->Enabled()) << "no longer drawn";
    EXPECT_FALSE(h.Get<CapsuleCollider2D>("Boss")->Enabled()) << "untouchable";
    EXPECT_TRUE(h.Find("Flag")->ActiveSelf());
    EXPECT_FALSE(h.Find("Boss/HitBox")->ActiveSelf()) << "an invisible boss strikes no more";
    EXPECT_FALSE(h.Get<TheBoss>("Boss")->Enabled());

    h.RunFrames(60);  // one second of the two: a drop rolled on each frame
    ASSERT_NE(h.Find("Boss"), nullptr);
    EXPECT_EQ(Drops(h), 60);
    // 60 and 62 make 122 frames, two more than two seconds at 60 a second. The bounds of 119 to
    // 121 drops allow one frame either way for when the last roll falls.
    h.RunFrames(62);
    EXPECT_EQ(h.Find("Boss"), nullptr) << "removed two seconds after the defeat";
    EXPECT_GE(Drops(h), 119);
    EXPECT_LE(Drops(h), 121);
    EXPECT_TRUE(h.Find("Flag")->ActiveSelf()) << "the watcher keeps the flag up";
}

TEST(Boss_Script, ShowsTheFlagOnlyOnceTheBossIsGoneOrUnset) {
    for (bool withBoss : {true, false}) {
        SCOPED_TRACE(withBoss ? "boss set" : "no boss");
        Harness h;
        h.AddTemplate("Drop", kDrop);
        h.Load(BossScene(0, withBoss));
        h.RunFrames(1);
        EXPECT_EQ(h.Find("Flag")->ActiveSelf(), !withBoss);
        // There is no boss to destroy in this case: Find would return null and the dereference
        // below would fail.
        if (!withBoss) continue;
        // Destroyed directly, without damage, so the flag has to rise on the boss's absence and
        // not through a defeat.
        h.scene->Destroy(*h.Find("Boss"));
        h.RunFrames(2);
        EXPECT_TRUE(h.Find("Flag")->ActiveSelf());
    }
}

// The boss coin pays its whole amount into the level's copy and the store alike.
TEST(Boss_Coin, OnlyThePlayerCollectsItAndCopyAndStoreAgree) {
    struct Case {
        const char* tag;
        bool collected;
    };
    for (const Case& c : {Case{"Player", true}, Case{"Enemy", false}}) {
        SCOPED_TRACE(c.tag);
        Harness h;
        h.store.SetInt(keys::NumberOfCoins, 7);
        nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
            {"name": "Coins", "components": {"CoinManager": {}}},
            {"name": "Coin", "components": {"BoxCollider2D": {"isTrigger": true}, "Boss_Coin": {"amount": 25}}},
            {"name": "Visitor", "position": [0, 4], "components": {"Rigidbody2D": {"gravityScale": 0},
                "BoxCollider2D": {"size": [0.5, 0.5]}}}]})");
        // Index 2 is the Visitor; its tag is the one difference between the two cases.
        scene["objects"][2]["tag"] = c.tag;
        h.Load(scene.dump());
        h.RunFrames(1);
        // The visitor waits 4 units up, clear of the coin, and is moved onto it after the first
        // frame, so that the contact begins during the test. Zero gravity keeps it there.
        h.Find("Visitor")->GetTransform().SetPosition({0, 0});
        h.RunFrames(3, 0.02f);
        EXPECT_EQ(h.Find("Coin") == nullptr, c.collected);
        // The 7 coins stored at the start plus the amount of 25 make 32.
        int expected = c.collected ? 32 : 7;
        EXPECT_EQ(h.store.GetInt(keys::NumberOfCoins, 0), expected);
        EXPECT_EQ(CoinManager::numberOfCoins, expected);
    }
}
