#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "enemies/Enemy_Behaviour.h"
#include "enemies/MeleeFixture.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "player/HeartSystem.h"
#include "support/Harness.h"

using namespace platform;
using namespace varnok;
using meleetest::kStep;
using meleetest::Melee;
using meleetest::MeleeScene;
using testing_support::Harness;

namespace {

// A hit box alone, a player who walks into it, and a second player-tagged object
// that appears later. Who is found on start is the first active "Player".
nlohmann::json HitBoxScene(const char* hitBoxClass, int damage, bool playerHasHearts = true) {
    nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
        {"name": "HitBox", "components": {"BoxCollider2D": {"isTrigger": true, "size": [1, 1]}}},
        {"name": "Player", "tag": "Player", "position": [5, 0], "components": {
            "Rigidbody2D": {"gravityScale": 0}, "BoxCollider2D": {"size": [0.5, 0.5]},
            "SpriteRenderer": {"sprite": "varnok/idle0"}, "Animator": {"controller": "Varnok"},
            "HeartSystem": {"maxHealth": 3}}},
        {"name": "Double", "tag": "Player", "active": false, "position": [-5, 0], "components": {
            "Rigidbody2D": {"gravityScale": 0}, "BoxCollider2D": {"size": [0.5, 0.5]},
            "HeartSystem": {"maxHealth": 3}}}]})");
    nlohmann::json& box = scene["objects"][0]["components"][hitBoxClass];
    box = nlohmann::json::object();
    if (std::string(hitBoxClass) != "The_Boss_Enemy_HitBox") box["damage"] = damage;
    if (!playerHasHearts) scene["objects"][1]["components"].erase("HeartSystem");
    return scene;
}

void MoveTo(Harness& h, const char* path, float x) {
    h.Find(path)->GetTransform().SetPosition({x, 0});
    h.RunFrames(3, kStep);
}

int Hearts(Harness& h, const char* path) {
    return h.Get<HeartSystem>(path)->CurrentHealth();
}

}  // namespace

TEST(HitBoxes, EachContactThatBeginsTakesDamageOnce) {
    for (const char* hitBox : {"Enemy_HitBox", "Zombie_Hitbox"}) {
        SCOPED_TRACE(hitBox);
        Harness h;
        h.Load(HitBoxScene(hitBox, 1).dump());
        h.RunFrames(1, kStep);
        MoveTo(h, "Player", 0);
        h.RunFrames(30, kStep);  // staying inside does nothing more
        EXPECT_EQ(Hearts(h, "Player"), 2);
        MoveTo(h, "Player", 5);
        MoveTo(h, "Player", 0);
        EXPECT_EQ(Hearts(h, "Player"), 1);
        EXPECT_EQ(h.log.Count("Hit Player!"), 2u);
    }
}

TEST(HitBoxes, ThePlayerFoundOnStartTakesTheDamage) {
    Harness h;
    h.Load(HitBoxScene("Enemy_HitBox", 1).dump());
    h.RunFrames(1, kStep);
    h.Find("Double")->SetActive(true);
    MoveTo(h, "Double", 0);
    EXPECT_EQ(Hearts(h, "Player"), 2) << "found on start";
    EXPECT_EQ(Hearts(h, "Double"), 3) << "the one that touched";
}

// One touch per case. Without hearts to take, only the zombie's hit box has
// written its line: it logs before the damage, the ordinary one after it.
TEST(HitBoxes, WhatOneTouchDoesByClass) {
    struct Case {
        const char* hitBox;
        int damage;
        bool playerHasHearts;
        int hearts;  // left of 3; -1 without hearts
        size_t lines;
    };
    const Case cases[] = {
        {"Enemy_HitBox", 0, true, 3, 1},  // damage 0 still hits and logs
        {"Enemy_HitBox", 1, false, -1, 0},
        {"Zombie_Hitbox", 1, false, -1, 1},
        {"The_Boss_Enemy_HitBox", 0, true, 3, 0},  // no behaviour at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hitBox) + " damage " + std::to_string(c.damage));
        Harness h;
        h.Load(HitBoxScene(c.hitBox, c.damage, c.playerHasHearts).dump());
        h.RunFrames(1, kStep);
        MoveTo(h, "Player", 0);
        EXPECT_EQ(h.log.Count("Hit Player!"), c.lines);
        if (c.hearts >= 0) {
            EXPECT_EQ(Hearts(h, "Player"), c.hearts);
        }
        bool flinched = h.Get<Animator>("Player")->IsInState("Hit");
        EXPECT_EQ(flinched, c.hitBox != std::string("The_Boss_Enemy_HitBox") && c.playerHasHearts)
            << "a hit that reaches the hearts makes the player flinch";
    }
}

TEST(Zones, TheyAlternateAsThePlayerIsNoticedAndLost) {
    Melee m(MeleeScene(0, 0, 1));
    SceneObject& area = *m.h.Find("Goblin/TriggerArea");
    SceneObject& hot = *m.h.Find("Goblin/HotZone");
    EXPECT_TRUE(area.ActiveSelf());
    EXPECT_FALSE(hot.ActiveSelf());
    m.PlayerTo(4.5f);  // the hot zone's reach, not the trigger area's: not noticed
    EXPECT_FALSE(m.Machine().inRange);
    m.PlayerTo(2.5f);
    EXPECT_FALSE(area.ActiveSelf());
    EXPECT_TRUE(hot.ActiveSelf());
    EXPECT_EQ(m.Target(), "Player");
    m.PlayerTo(4.5f);  // out of the trigger area, still in the hot zone: still the target
    EXPECT_TRUE(m.Machine().inRange);
    m.PlayerTo(-4.5f);  // behind it: the hot zone turns it
    EXPECT_NEAR(m.Facing(), 180, 0.01f);
    m.PlayerTo(9);
    EXPECT_TRUE(area.ActiveSelf());
    EXPECT_FALSE(hot.ActiveSelf());
    EXPECT_FALSE(m.Machine().inRange);
    EXPECT_EQ(m.Target(), "RightLimit") << "back to its patrol: equal distances, the right limit";
}

TEST(Zones, TheHotZoneDoesNotTurnTheEnemyDuringItsStrike) {
    Melee m(MeleeScene(0, 0, 1));
    m.PlayerTo(0.9f);
    int frames = 0;
    while (!m.Anim().IsInState("Enemy_attack") && frames++ < 50) m.h.RunFrames(1, kStep);
    ASSERT_TRUE(m.Anim().IsInState("Enemy_attack"));
    m.PlayerTo(-0.9f);  // passes behind it mid-strike
    EXPECT_TRUE(m.Anim().IsInState("Enemy_attack"));
    EXPECT_NEAR(m.Facing(), 0, 0.01f) << "still facing where it struck";
    while (m.Anim().IsInState("Enemy_attack") && frames++ < 100) m.h.RunFrames(1, kStep);
    m.h.RunFrames(1, kStep);
    EXPECT_NEAR(m.Facing(), 180, 0.01f) << "turns once the strike is over";
}
