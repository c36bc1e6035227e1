/*
 * Flies one enemy shot or missile at a time through small JSON scenes stepped at 0.02 s a frame,
 * and checks what is left afterwards. The shot tests share a firing range: a shot is cloned from a
 * template, given its speed by hand, and judged by counting tagged objects and remaining hearts.
 * The missile tests put one body and one target in a scene, set the starting velocity before the
 * first frame, then read speed and angle back from the body. Expected numbers are mostly worked
 * out from the step length, so changing the step means revisiting frame counts and tolerances.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "enemies/Missle.h"
#include "enemies/MissleFollow.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody2D.h"
#include "player/HeartSystem.h"
#include "support/Harness.h"

using namespace platform;
using namespace varnok;
using testing_support::Harness;

namespace {

constexpr float kStep = 0.02f;  // one physics step a frame

// Without gravity a shot stays in the row it is fired along. The damage here is only a default
// that Range overwrites, and the effect is named by template, so Puff has to be registered as
// well.
const char* kShot = R"({"name": "Shot", "tag": "EnemyShot", "layer": "EnemyBullet", "components": {
    "Rigidbody2D": {"gravityScale": 0, "continuous": true}, "CircleCollider2D": {"radius": 0.1},
    "Enemy_Bullet": {"dieTime": 0.5, "damage": 1, "diePEffect": "Puff"}}})";
const char* kPuff = R"({"name": "Puff", "tag": "Effect"})";

// Targets in rows two units apart, each three units right of where the shots start:
// the player with hearts, an enemy with hearts on an ordinary layer, a wall.
const char* kRange = R"({"objects": [
    {"name": "Player", "tag": "Player", "layer": "Player", "position": [3, 0], "components": {
        "Rigidbody2D": {"bodyType": "Kinematic"}, "BoxCollider2D": {"size": [1, 1]},
        "SpriteRenderer": {"sprite": "varnok/idle0"}, "Animator": {"controller": "Varnok"},
        "HeartSystem": {"maxHealth": 3}}},
    {"name": "Friend", "tag": "Enemy", "position": [3, 2], "components": {
        "Rigidbody2D": {"bodyType": "Kinematic"}, "BoxCollider2D": {"size": [1, 1]},
        "HeartSystem": {"maxHealth": 3}}},
    {"name": "Wall", "tag": "Ground", "layer": "Ground", "position": [3, 4], "components": {
        "BoxCollider2D": {"size": [1, 1]}}}]})";

// Both templates are registered before a shot can be cloned, and one frame runs after loading so
// that the targets are already live when the first shot leaves.
struct Range {
    Harness h;
    explicit Range(int damage = 1) {
        nlohmann::json shot = nlohmann::json::parse(kShot);
        shot["components"]["Enemy_Bullet"]["damage"] = damage;
        h.AddTemplate("TestShot", shot.dump());
        h.AddTemplate("Puff", kPuff);
        h.Load(kRange);
        h.RunFrames(1, kStep);
    }
    // Shots start at x = 0 at 10 units a second. A target's near face is at 2.5 and the shot's
    // radius is 0.1, so they touch after about 2.4 units, or 12 steps. Rows are two units apart
    // and targets one unit high, so a shot can meet only the target in its own row.
    void Fire(float y) {
        SceneObject* shot = h.scene->Clone("TestShot", {0, y});
        shot->GetComponent<Rigidbody2D>()->SetVelocity({10, 0});
    }
    size_t Count(const char* tag) const { return h.scene->FindAllWithTag(tag).size(); }
    // The path must lead to an object with a HeartSystem, here Player or Friend, because the
    // result is dereferenced unchecked.
    int Hearts(const char* path) const { return h.Get<HeartSystem>(path)->CurrentHealth(); }
};

}  // namespace

TEST(Enemy_Bullet, WhatOneHitDoesByTarget) {
    struct Case {
        const char* what;
        float row;
        int damage;
        int playerHearts, friendHearts;
        bool flinch;  // the player's hearts were called
    };
    // Damage 0 separates being hit from losing hearts: the player flinches but keeps all 3. The
    // enemy row shows that a shot ends on another enemy without hurting it, although that enemy
    // has hearts to lose.
    const Case cases[] = {
        {"the player", 0, 1, 2, 3, true},
        {"the player, damage 0", 0, 0, 3, 3, true},
        {"an enemy with hearts", 2, 1, 3, 3, false},
        {"a wall without hearts", 4, 1, 3, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Range r(c.damage);
        r.Fire(c.row);
        r.h.RunFrames(15, kStep);  // 0.3 s: three units at 10 a second, inside the lifetime
        // At 0.3 s the 0.5 s lifetime cannot have run out, so an empty count can only come from
        // the hit.
        EXPECT_EQ(r.Count("EnemyShot"), 0u) << "removed at the hit";
        EXPECT_EQ(r.Count("Effect"), 1u);
        EXPECT_EQ(r.Hearts("Player"), c.playerHearts);
        EXPECT_EQ(r.Hearts("Friend"), c.friendHearts);
        EXPECT_EQ(r.h.Get<Animator>("Player")->IsInState("Hit"), c.flinch);
    }
}

TEST(Enemy_Bullet, AMissEndsAfterItsLifetimeInGameSecondsWithItsEffect) {
    Range r;
    r.Fire(-3);                // below everything
    r.h.RunFrames(20, kStep);  // 0.4 s
    EXPECT_EQ(r.Count("EnemyShot"), 1u);
    r.h.scene->SetTimeScale(0);
    // These 30 frames would add 0.6 s to the 0.4 s already flown, well past the lifetime, so the
    // shot survives only if paused time is not counted.
    r.h.RunFrames(30, kStep);  // paused: the lifetime stands still
    EXPECT_EQ(r.Count("EnemyShot"), 1u);
    r.h.scene->SetTimeScale(1);
    // Six more steps bring the flight to 0.52 s of game time, just past the 0.5 s limit.
    r.h.RunFrames(6, kStep);
    EXPECT_EQ(r.Count("EnemyShot"), 0u);
    EXPECT_EQ(r.Count("Effect"), 1u);
}

namespace {

// A missile at the origin, nose along +x (Missle) or +y (MissleFollow), without
// gravity or drag, and a target; the test places both.
nlohmann::json MissileScene(const char* component, const nlohmann::json& fields,
                            const char* targetName = "Varnok") {
    nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
        {"name": "Hero", "tag": "Player", "position": [0, 5]},
        {"name": "Missile", "layer": "EnemyBullet", "components": {
            "Rigidbody2D": {"gravityScale": 0, "angularDrag": 0}, "CircleCollider2D": {"radius": 0.1}}}]})");
    // Only the name changes; the Player tag stays, so a test can tell a search by name from a
    // search by tag.
    scene["objects"][0]["name"] = targetName;
    scene["objects"][1]["components"][component] = fields;
    return scene;
}

// No frame runs in the constructor, so the given velocity is in place for the missile's very first
// step and a test's first frame is that step.
struct Flight {
    Harness h;
    Flight(const char* component, const nlohmann::json& fields, Vec2 target, Vec2 velocity = {},
           const char* targetName = "Varnok") {
        nlohmann::json scene = MissileScene(component, fields, targetName);
        scene["objects"][0]["position"] = {target.x, target.y};
        h.Load(scene.dump());
        Body().SetVelocity(velocity);
    }
    Rigidbody2D& Body() const { return *h.Get<Rigidbody2D>("Missile"); }
    float Angle() const { return h.Find("Missile")->GetTransform().Rotation().ToEuler().z; }
};

}  // namespace

TEST(Missle, TurnsTowardsTheTargetThrustsAndDampsDrift) {
    // A top speed of 100 is far above the 0.1 units a second that one step of thrust adds, so the
    // speed limit plays no part here.
    const nlohmann::json steer = {{"Speed", 100}, {"Acceleration", 5}, {"RotationControl", 90}};
    struct Case {
        const char* what;
        Vec2 target;
        int turn;  // sign of the angular velocity after one step
    };
    // The last case has no direction to the target at all; a turn rate that became NaN would fail
    // the near-zero check.
    const Case cases[] = {
        {"target above the nose turns left", {0, 5}, +1},
        {"target below the nose turns right", {0, -5}, -1},
        {"straight ahead: no turn", {5, 0}, 0},
        {"straight behind: no turn", {-5, 0}, 0},
        {"on the target: no turn", {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Flight f("Missle", steer, c.target);
        f.h.RunFrames(1, kStep);
        float w = f.Body().AngularVelocity();
        if (c.turn == 0) {
            EXPECT_NEAR(w, 0, 1e-3f);
        } else {
            EXPECT_NEAR(w, 90.0f * c.turn, 1.0f) << "a right angle turns at the full rate";
        }
        // Checked in every case: 5 x 0.02 = 0.1, so thrust does not wait for the nose to point at
        // the target. One step turns at most 1.8 degrees, too little to show in the x speed.
        EXPECT_NEAR(f.Body().Velocity().x, 5 * kStep, 1e-3f) << "thrust along the nose, mass 1";
    }
}

// A shooter facing left mirrors the missile it fires: the nose is the one drawn.
TEST(Missle, AMirroredMissileHasItsNoseOnTheLeft) {
    Harness h;
    nlohmann::json scene =
        MissileScene("Missle", {{"Speed", 100}, {"Acceleration", 5}, {"RotationControl", 90}});
    scene["objects"][0]["position"] = {-5, 0};
    scene["objects"][1]["scale"] = {-1, 1};
    h.Load(scene.dump());
    h.RunFrames(1, kStep);
    Rigidbody2D& body = *h.Get<Rigidbody2D>("Missile");
    EXPECT_NEAR(body.AngularVelocity(), 0, 1e-3f) << "straight ahead";
    // The sign of the speed decides this test. A nose still pointing right would have the target
    // straight behind it, which also gives no turn.
    EXPECT_NEAR(body.Velocity().x, -5 * kStep, 1e-3f);
}

TEST(Missle, SidewaysDriftIsPushedBackAtTwiceItsSpeed) {
    for (float drift : {3.0f, -3.0f}) {
        SCOPED_TRACE(drift);
        Flight f("Missle", {{"Speed", 100}}, {5, 0}, {0, drift});
        f.h.RunFrames(1, kStep);
        // For a drift of 3 the push is 6 units a second squared, leaving 3 - 6 x 0.02 = 2.88 after
        // one step; the negative drift mirrors it.
        EXPECT_NEAR(f.Body().Velocity().y, drift - 2 * drift * kStep, 1e-3f);
    }
}

// The speed is measured after each step, once the thrust, gravity and drag of that
// step have acted: it never passes the top speed, however the body is set.
TEST(Missle, NeverFliesFasterThanItsTopSpeed) {
    struct Case {
        const char* what;
        nlohmann::json steer;
        nlohmann::json body;  // added to the missile's Rigidbody2D
        Vec2 target;
        Vec2 velocity;
    };
    const Case cases[] = {
        {"top speed 3, chasing straight ahead",
         {{"Speed", 3}, {"Acceleration", 20}, {"RotationControl", 90}},
         nlohmann::json::object(),
         {40, 0},
         {}},
        {"the default top speed of 0 holds it still",
         {{"Acceleration", 5}},
         nlohmann::json::object(),
         {5, 0},
         {4, 0}},
        {"the shipped missile's tuning, turning round a target behind it",
         {{"Speed", 4.5}, {"Acceleration", 6}, {"RotationControl", 220}},
         nlohmann::json::object(),
         {-3, 2},
         {}},
        {"falling, with gravity and drag on the body",
         {{"Speed", 3}, {"Acceleration", 20}, {"RotationControl", 90}},
         {{"gravityScale", 2}, {"linearDrag", 0.5}, {"mass", 2}},
         {40, -40},
         {0, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json scene = MissileScene("Missle", c.steer);
        scene["objects"][0]["position"] = {c.target.x, c.target.y};
        // Merging keeps the scene's own body settings except where the case overrides them, so an
        // empty object leaves gravity and drag at zero.
        scene["objects"][1]["components"]["Rigidbody2D"].update(c.body);
        Harness h;
        h.Load(scene.dump());
        Rigidbody2D& body = *h.Get<Rigidbody2D>("Missile");
        body.SetVelocity(c.velocity);
        // Falls back to 0 for the case that leaves Speed out, matching the component default which
        // that case tests.
        float top = c.steer.value("Speed", 0.0f);
        float fastest = 0;
        for (int i = 0; i < 150; ++i) {
            h.RunFrames(1, kStep);
            // Keeps the peak over all 3 seconds, so a single step above the limit fails even if
            // the missile slows down again.
            fastest = std::max(fastest, body.Velocity().Length());
        }
        EXPECT_LE(fastest, top + 1e-3f);
        // With a top speed of 0 the lower bound would ask for more than 0, which a missile held
        // still cannot meet.
        if (top > 0) {
            EXPECT_GT(fastest, top * 0.95f) << "it still reaches its top speed";
        }
    }
}

TEST(MissleFollow, FliesAtTenUnitsASecondAndTurnsAtMostNinetyDegreesASecond) {
    Flight f("MissleFollow", {{"rb", "Missile"}}, {5, 0});  // at a right angle to the nose
    float last = f.Angle();
    float turned = 0;
    for (int i = 0; i < 50; ++i) {
        f.h.RunFrames(1, kStep);
        ASSERT_NEAR(f.Body().Velocity().Length(), 10, 1e-3f);
        float angle = f.Angle();
        // Euler angles wrap, so a plain difference could look like a near full turn: from -179 to
        // 179 is 358, which this folds to -2.
        float step = std::remainder(angle - last, 360.0f);
        // The limit for one step is 90 x 0.02 = 1.8 degrees.
        ASSERT_LE(std::abs(step), 90 * kStep + 1e-3f);
        turned += step;
        last = angle;
    }
    // Clockwise is negative. The rate limit allows at most 90 degrees in this second, so 20 is a
    // loose bound that mainly proves the direction.
    EXPECT_LT(turned, -20.0f) << "turned clockwise, towards the target on the right";
}

TEST(MissleFollow, WithoutAnObjectNamedVarnokItNeverHomes) {
    Flight f("MissleFollow", {{"rb", "Missile"}}, {5, 0}, {}, "Somebody");
    f.h.RunFrames(50, kStep);
    EXPECT_FLOAT_EQ(f.Angle(), 0);
    EXPECT_FLOAT_EQ(f.Body().Velocity().Length(), 0) << "and nothing drives it";
}
