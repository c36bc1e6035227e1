#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "enemies/Boss_Health_Script.h"
#include "enemies/HealthScript.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Renderer.h"
#include "platform/store/SettingsStore.h"
#include "player/PlayerFixture.h"
#include "player/PlayerStats.h"
#include "progress/EnemyCounter.h"
#include "progress/ScoreCounter.h"
#include "progress/keys.h"
#include "support/Harness.h"

using namespace platform;
using namespace varnok;
using testing_support::Harness;

namespace {

constexpr float kStep = 0.02f;  // one physics step a frame

const char* kBullet = R"({"name": "Shot", "tag": "Bullet", "components": {
    "Rigidbody2D": {"gravityScale": 0, "continuous": true}, "CircleCollider2D": {"radius": 0.1},
    "Bullet": {"dieTime": 0.5, "diePEffect": "Spark"}}})";
const char* kSpark = R"({"name": "Spark", "tag": "Effect"})";

// Shooting range: the shared stats, the player, a target with enemy health, a
// wall without any, and a boss with boss health, each two units above the last.
const char* kRange = R"({"objects": [
    {"name": "Stats", "components": {"PlayerStats": {"damage": 10}}},
    {"name": "Player", "tag": "Player", "position": [3, 0], "components": {
        "Rigidbody2D": {"bodyType": "Kinematic"}, "BoxCollider2D": {"size": [1, 1]}}},
    {"name": "Target", "position": [3, 2], "components": {"BoxCollider2D": {"size": [1, 1]},
        "HealthScript": {"startHealth": 25}}},
    {"name": "Wall", "position": [3, 4], "components": {"BoxCollider2D": {"size": [1, 1]}}},
    {"name": "Boss", "position": [3, 6], "components": {"CapsuleCollider2D": {"size": [1, 1]},
        "Boss_Health_Script": {"startHealth": 20, "collider": "Boss"}}}]})";

struct Range {
    Harness h;
    Range() {
        ScoreCounter::scoreValue = 0;  // no HUD counter here reloads the copies
        EnemyCounter::enemyCounter = 0;
        h.AddTemplate("TestBullet", kBullet);
        h.AddTemplate("Spark", kSpark);
        h.Load(kRange);
        h.RunFrames(1, kStep);
    }
    // A shot from x = 0 at the height of a row, flying right at 10 units a second.
    SceneObject* Fire(float y) {
        SceneObject* shot = h.scene->Clone("TestBullet", {0, y});
        shot->GetComponent<Rigidbody2D>()->SetVelocity({10, 0});
        return shot;
    }
    int Shots() const { return static_cast<int>(h.scene->FindAllWithTag("Bullet").size()); }
    int Sparks() const { return static_cast<int>(h.scene->FindAllWithTag("Effect").size()); }
    int Shakes() const { return h.engine->GetServices().renderer->Shake().ActiveShakes(); }
};

}  // namespace

TEST(Bullet, AMissDiesAfterItsLifetimeInGameSecondsWithItsEffect) {
    Range r;
    r.Fire(-3);                // below everything
    r.h.RunFrames(10, kStep);  // 0.2 s
    r.h.scene->SetTimeScale(0);
    r.h.RunFrames(100, kStep);  // paused: the lifetime stands still
    EXPECT_EQ(r.Shots(), 1);
    r.h.scene->SetTimeScale(1);
    r.h.RunFrames(14, kStep);  // 0.48 s in all
    EXPECT_EQ(r.Shots(), 1);
    r.h.RunFrames(2, kStep);
    EXPECT_EQ(r.Shots(), 0);
    ASSERT_EQ(r.Sparks(), 1);
    EXPECT_NEAR(r.h.scene->FindWithTag("Effect")->GetTransform().Position().x, 10 * 0.5f, 0.25f)
        << "the effect shows where the bullet ended, half a second out";
    EXPECT_EQ(r.Shakes(), 0) << "running out shakes nothing";
}

// Each row of the range: what a hit there does to the bullet, the camera, the score.
TEST(Bullet, EveryCollisionButThePlayersEndsTheBulletAndShakesTheCamera) {
    struct Case {
        const char* name;
        float y;
        bool ends;
        int score;
    };
    const Case cases[] = {
        {"the player's own object", 0, false, 0},
        {"an enemy", 2, true, 1},
        {"a wall", 4, true, 0},
        {"the boss", 6, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Range r;
        r.Fire(c.y);
        r.h.RunFrames(20, kStep);  // 0.4 s: well past the row at x = 3, inside the lifetime
        EXPECT_EQ(r.Shots(), c.ends ? 0 : 1);
        EXPECT_EQ(r.Sparks(), c.ends ? 1 : 0);
        EXPECT_EQ(r.Shakes(), c.ends ? 1 : 0);
        EXPECT_EQ(r.h.store.GetInt(keys::ScoreValue, 0), c.score);
    }
}

TEST(Bullet, DamageIsTheSharedValueAtTheMomentOfTheHit) {
    Range r;
    r.Fire(2);
    r.Fire(6);
    r.h.RunFrames(2, kStep);
    PlayerStats::instance->damage = 30;  // raised while the shots fly
    r.h.RunFrames(30, kStep);
    EXPECT_EQ(r.h.Find("Target"), nullptr) << "30 beats 25 health, 10 would not";
    EXPECT_FALSE(r.h.Get<Boss_Health_Script>("Boss")->IsActive())
        << "the boss is beaten by bullets too";
    EXPECT_EQ(r.h.store.GetInt(keys::EnemyCounter, 0), 2);
    EXPECT_EQ(r.Shakes(), 2) << "two hits in one frame, two overlapping shakes";
}

TEST(Bullet, WithoutSharedStatsAHitOnAnEnemyLeavesTheBulletFlying) {
    Range r;
    r.h.scene->Destroy(*r.h.Find("Stats"));
    r.h.RunFrames(1, kStep);
    r.Fire(2);
    r.h.RunFrames(10, kStep);
    EXPECT_EQ(r.h.store.GetInt(keys::ScoreValue, 0), 0);
    EXPECT_EQ(r.Shots(), 1);
    r.h.RunFrames(20, kStep);
    EXPECT_EQ(r.Shots(), 0) << "until its lifetime runs out";
}

// The gun makes its bullet inside a physics step; an enemy standing against the
// muzzle is hit all the same, also when the shot starts inside the hero too. A
// shot fired from inside a body its layer passes through (the hero in a truck's
// cab) flies on to the enemy beyond.
TEST(Bullet, AShotFiredIntoAnEnemyAgainstTheMuzzleHitsIt) {
    struct Case {
        const char* what;
        float muzzle;
        bool inCab;
    };
    const Case cases[] = {
        {"inside the target", 0.6f, false},
        {"inside the hero and the target", 0.3f, false},
        {"inside a cab, the target beyond", 0.6f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        nlohmann::json bullet = nlohmann::json::parse(kBullet);
        if (c.inCab) bullet["layer"] = "PlayerBullet";
        h.AddTemplate("TestBullet", bullet.dump());
        h.AddTemplate("Spark", kSpark);
        nlohmann::json scene = nlohmann::json::parse(kRange);
        scene["objects"][1]["position"] = {c.inCab ? 0.3 : 2.3,
                                           2};  // the player against the target, or short of it
        scene["objects"][1]["components"]["Weapons"] = {
            {"shootPos", "Player/Muzzle"}, {"bullet", "TestBullet"}, {"maxAmmo", 5}};
        scene["objects"][1]["children"] = {{{"name", "Muzzle"}, {"position", {c.muzzle, 0}}}};
        if (c.inCab)
            scene["objects"].push_back(
                {{"name", "Cab"},
                 {"layer", "Vehicle"},
                 {"position", {0.8, 2}},
                 {"components", {{"BoxCollider2D", {{"size", {2.4, 1.5}}}}}}});
        h.Load(scene.dump());
        h.RunFrames(1, kStep);
        playertest::TapButton(h, "Shoot", kStep);
        h.RunFrames(c.inCab ? 10 : 2, kStep);
        EXPECT_EQ(h.store.GetInt(keys::ScoreValue, 0), 1);
        EXPECT_TRUE(h.scene->FindAllWithTag("Bullet").empty());
    }
}
