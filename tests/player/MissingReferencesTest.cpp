#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "player/HeartSystem.h"
#include "player/PlayerFixture.h"
#include "player/Weapons.h"
#include "progress/DeathCounter.h"

using namespace platform;
using namespace varnok;
using testing_support::Harness;

// Levels that leave out an optional reference must keep running. Each of these
// starts a timed sequence that ends before its first wait (no controls overlay,
// no sprite, no muzzle), which the scene must drop rather than resume.

TEST(MissingReferences, DeathInALevelWithoutPanelsKeepsRunning) {
    Harness h;
    h.Load(R"({"objects": [
        {"name": "Player", "components": {"HeartSystem": {"maxHealth": 1, "healthText": "Hearts"}}},
        {"name": "Hearts", "components": {"UiRect": {"size": [200, 60]}, "Text": {}}}]})");
    h.RunFrames(1);
    h.Get<HeartSystem>("Player")->TakeDamage(1);
    h.RunFrames(120);
    EXPECT_EQ(h.Get<ui::Text>("Hearts")->text, "x 0");
    EXPECT_EQ(DeathCounter::numberOfDeaths, 1);
}

TEST(MissingReferences, BulletHitOnAnObjectWithoutASpriteKeepsRunning) {
    Harness h;
    h.Load(R"({"objects": [
        {"name": "Target", "components": {"BoxCollider2D": {"isTrigger": true, "size": [1, 1]}, "TakeDamage": {}}},
        {"name": "Shot", "tag": "Bullet", "position": [5, 0], "components": {
            "Rigidbody2D": {"gravityScale": 0}, "CircleCollider2D": {"radius": 0.1, "isTrigger": true}}}]})");
    h.RunFrames(2);
    h.Find("Shot")->GetTransform().SetPosition({0, 0});
    h.RunFrames(30);
    EXPECT_TRUE(h.log.Contains("Enemy Hit"));
}

TEST(MissingReferences, ShotFromAGunWithoutAMuzzleKeepsRunning) {
    Harness h;
    h.Load(R"({"objects": [{"name": "Player", "components": {"Weapons": {"maxAmmo": 5}}}]})");
    h.RunFrames(2, 0.02f);
    playertest::TapButton(h, "Shoot", 0.02f);
    h.RunFrames(30, 0.02f);
    EXPECT_EQ(h.Get<Weapons>("Player")->CurrentAmmo(), 4);
}
