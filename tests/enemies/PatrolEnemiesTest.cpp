#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "enemies/AIPatrol.h"
#include "enemies/EnemyAi.h"
#include "enemies/npcPatrol.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "support/Harness.h"

using namespace platform;
using namespace varnok;
using testing_support::Harness;

namespace {

constexpr float kStep = 0.02f;  // one physics step a frame

const char* kShot = R"({"name": "Shot", "tag": "EnemyShot", "layer": "EnemyBullet", "components": {
    "Rigidbody2D": {"gravityScale": 0}, "CircleCollider2D": {"radius": 0.1},
    "Enemy_Bullet": {"dieTime": 5, "damage": 1}}})";

// A shooter at the origin on a floor from x = -10 to 10 (its top at y = 0), with
// its ledge probe 0.6 ahead and its muzzle 0.5 ahead; the player far off, moved by
// the test. Without gravity the floor is only there for the probe.
nlohmann::json ShooterScene(float walkSpeed = 100, float scaleX = 1, float gravity = 0,
                            bool floor = true) {
    nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
        {"name": "Floor", "tag": "Ground", "layer": "Ground", "position": [0, -0.5], "components": {
            "BoxCollider2D": {"size": [20, 1]}}},
        {"name": "Player", "tag": "Player", "layer": "Player", "position": [0, 50]},
        {"name": "Shooter", "tag": "Enemy", "layer": "Enemy", "position": [0, 0.5], "components": {
            "Rigidbody2D": {"freezeRotation": true}, "BoxCollider2D": {"size": [0.6, 1]},
            "AIPatrol": {"range": 4, "timeBTWShots": 0.1, "shootSpeed": 200, "rb": "Shooter",
                "groundCheckPos": "Shooter/GroundCheck", "groundLayer": ["Ground"],
                "shootPos": "Shooter/Muzzle", "bullet": "TestShot"}}, "children": [
            {"name": "GroundCheck", "position": [0.6, -0.5]},
            {"name": "Muzzle", "position": [0.5, 0]}]}]})");
    nlohmann::json& shooter = scene["objects"][2];
    shooter["scale"] = {scaleX, 1};
    shooter["components"]["AIPatrol"]["walkSpeed"] = walkSpeed;
    shooter["components"]["Rigidbody2D"]["gravityScale"] = gravity;
    if (!floor) scene["objects"].erase(0);
    return scene;
}

// The player carried 2.5 units above the shooter, so in range with neither side
// to face however it walks.
nlohmann::json PlayerOnTop(nlohmann::json scene) {
    for (nlohmann::json& o : scene["objects"])
        if (o["name"] == "Player") o["position"] = {0, 2.5};
    nlohmann::json player = scene["objects"][scene["objects"].size() - 2];
    scene["objects"].erase(scene["objects"].size() - 2);
    scene["objects"].back()["children"].push_back(player);
    return scene;
}

struct Shooter {
    Harness h;
    explicit Shooter(const nlohmann::json& scene) {
        h.AddTemplate("TestShot", kShot);
        h.Load(scene.dump());
        h.RunFrames(1, kStep);
    }
    SceneObject& Object() const { return *h.Find("Shooter"); }
    AIPatrol& Patrol() const { return *Object().GetComponent<AIPatrol>(); }
    Rigidbody2D& Body() const { return *Object().GetComponent<Rigidbody2D>(); }
    float ScaleX() const { return Object().GetTransform().LocalScale().x; }
    void PlayerTo(float x, float y) {
        h.scene->FindWithTag("Player")->GetTransform().SetPosition({x, y});
    }
    SceneObject* Shot() const { return h.scene->FindWithTag("EnemyShot"); }
};

}  // namespace

TEST(AIPatrol, WalksAtWalkSpeedTimesTheStepAndTurnsAtTheLedge) {
    Shooter s(ShooterScene(100, 1, 1));  // 2 units a second
    s.h.RunFrames(50, kStep);
    EXPECT_NEAR(s.Body().Velocity().x, 2, 1e-3f);
    s.h.RunFrames(400, kStep);  // long enough to reach both ends of the floor many times
    float x = s.Object().GetTransform().Position().x;
    EXPECT_GT(x, -10);
    EXPECT_LT(x, 10);
    EXPECT_GT(s.Object().GetTransform().Position().y, 0) << "still on the floor";
}

TEST(AIPatrol, ThePlayerAtExactlyRangeStopsItToShoot) {
    for (float gap : {4.0f, 4.01f}) {
        SCOPED_TRACE(gap);
        Shooter s(ShooterScene(
            0, 1, 0, false));  // standing in the air, touching nothing: the gap stays as set
        s.PlayerTo(gap, 0.5f);
        s.h.RunFrames(10, kStep);
        bool inRange = gap <= 4;
        EXPECT_EQ(s.Patrol().mustPatrol, !inRange);
        EXPECT_EQ(s.Shot() != nullptr, inRange);
    }
}

TEST(AIPatrol, StandingToShootInTheAirZeroesTheWholeVelocityEveryFrame) {
    Shooter s(ShooterScene(100, 1, 1, false));
    s.PlayerTo(2, 0.5f);
    s.h.RunFrames(50, kStep);  // a second: a free fall would drop 4.9 units
    EXPECT_EQ(s.Body().Velocity().y, 0.0f);
    EXPECT_GT(s.Object().GetTransform().Position().y, 0.2f)
        << "sinks by one frame's gravity at a time";
}

TEST(AIPatrol, FacesThePlayerUnlessItsScaleIsZero) {
    struct Case {
        float scaleX;
        float scaleAfter;
        float walkAfter;
    };
    for (const Case& c : {Case{1, -1, -100}, Case{-1, -1, 100}, Case{0, 0, 100}}) {
        SCOPED_TRACE(c.scaleX);
        Shooter s(ShooterScene(100, c.scaleX));
        s.PlayerTo(-2, 0.5f);  // on its left
        s.h.RunFrames(5, kStep);
        EXPECT_EQ(s.ScaleX(), c.scaleAfter);
        EXPECT_EQ(s.Patrol().walkSpeed, c.walkAfter);
    }
}

// With the player straight above there is no side to face, so the turn stays.
TEST(AIPatrol, AGroundContactTurnsItEvenWhileItStandsToShoot) {
    nlohmann::json scene = PlayerOnTop(ShooterScene());
    scene["objects"].push_back(
        nlohmann::json::parse(R"({"name": "Wall", "tag": "Ground", "layer": "Ground",
        "position": [20, 0.5], "components": {"BoxCollider2D": {"isTrigger": true, "size": [0.2, 1]}}})"));
    Shooter s(scene);
    s.h.RunFrames(5, kStep);
    ASSERT_FALSE(s.Patrol().mustPatrol);
    Vec2 here = s.Object().GetTransform().Position();
    s.h.Find("Wall")->GetTransform().SetPosition({here.x + 0.2f, here.y});
    s.h.RunFrames(1, kStep);
    EXPECT_EQ(s.ScaleX(), -1);
    EXPECT_EQ(s.Patrol().walkSpeed, -100);
    EXPECT_FALSE(s.Patrol().mustPatrol) << "the next frame's range test stops it again";
    EXPECT_EQ(s.Body().Velocity().x, 0.0f);
}

// Frames a quarter of a physics step long: with no ground on either side, the
// probe's answer is kept between steps and every frame turns once more.
TEST(AIPatrol, WithoutGroundEveryFrameBeforeTheNextStepTurnsAgain) {
    Shooter s(ShooterScene(100, 1, 0, false));
    int turns = 0;
    float last = s.ScaleX();
    for (int i = 0; i < 8; ++i) {
        s.h.RunFrames(1, kStep / 4);
        if (s.ScaleX() != last) ++turns;
        last = s.ScaleX();
    }
    EXPECT_EQ(turns, 8) << "two physics steps, eight turns";
}

TEST(AIPatrol, TheShotFliesByWalkSpeedAndIsMirroredByTheScale) {
    struct Case {
        float walkSpeed, scaleX;
        float velocity, shotScale;
    };
    const Case cases[] = {
        {100, 1, 4, 1},  // 2 x 100 x 0.02 to the right, drawn facing right
        {-100, -1, -4, -1},
        {-100, 1, -4, 1},  // the two disagree: it flies left drawn facing right
        {100, -1, 4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.walkSpeed) + " " + std::to_string(c.scaleX));
        nlohmann::json scene = PlayerOnTop(ShooterScene(c.walkSpeed, c.scaleX));
        scene["objects"][1]["components"]["AIPatrol"]["shootSpeed"] = 2;
        Shooter s(scene);
        s.h.RunFrames(8, kStep);
        SceneObject* shot = s.Shot();
        ASSERT_NE(shot, nullptr);
        EXPECT_NEAR(shot->GetComponent<Rigidbody2D>()->Velocity().x, c.velocity, 1e-3f);
        EXPECT_EQ(shot->GetTransform().LocalScale().x, c.shotScale);
        Vec2 at = shot->GetTransform().Position();
        Vec2 muzzle = s.h.Find("Shooter/Muzzle")->GetTransform().Position();
        EXPECT_NEAR(at.y, muzzle.y, 1e-3f) << "leaves at the muzzle";
    }
}

TEST(AIPatrol, ShotsComeOnePerIntervalWhileThePlayerStaysInRange) {
    Shooter s(PlayerOnTop(ShooterScene()));
    s.h.RunFrames(3, kStep);  // 0.08 s: the first is not out yet
    EXPECT_EQ(s.h.scene->FindAllWithTag("EnemyShot").size(), 0u);
    s.h.RunFrames(50, kStep);  // a second more
    size_t shots = s.h.scene->FindAllWithTag("EnemyShot").size();
    EXPECT_GE(shots, 9u);
    EXPECT_LE(shots, 10u);
}

TEST(AIPatrol, AShotWithoutABodyToLaunchStopsTheShooter) {
    Harness h;
    h.AddTemplate("TestShot", R"({"name": "Shot", "tag": "EnemyShot"})");
    h.Load(PlayerOnTop(ShooterScene()).dump());
    h.RunFrames(60, kStep);
    EXPECT_EQ(h.scene->FindAllWithTag("EnemyShot").size(), 1u) << "one clone, then no more shots";
}

namespace {

// A walker at the origin and a thin wall whose left face is at x = 4, lying
// across the line 0.25 below the walker's position (or above it).
nlohmann::json WalkerScene(float wallY, const char* wallTag = "Ground") {
    nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
        {"name": "Wall", "layer": "Ground", "components": {"BoxCollider2D": {"size": [0.2, 0.1]}}},
        {"name": "Walker", "components": {"npcPatrol": {"_mSpriteRenderer": "Walker/Sprite"}},
         "children": [{"name": "Sprite", "components": {"SpriteRenderer": {"sprite": "zombie/idle0"}}}]}]})");
    scene["objects"][0]["position"] = {4.1f, wallY};
    scene["objects"][0]["tag"] = wallTag;
    return scene;
}

}  // namespace

TEST(npcPatrol, WalksRightAtThreeUnitsASecondAndTurnsAtAWallProbedOneAheadAndAQuarterBelow) {
    struct Case {
        const char* what;
        float wallY;
        const char* tag;
        bool turns;
    };
    const Case cases[] = {
        {"a ground wall across the probe", -0.25f, "Ground", true},
        {"a ground wall above the probe", 0.0f, "Ground", false},
        {"another wall across the probe", -0.25f, "Untagged", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.Load(WalkerScene(c.wallY, c.tag).dump());
        h.RunFrames(1, kStep);
        EXPECT_TRUE(h.Get<SpriteRenderer>("Walker/Sprite")->flipX) << "mirrored while going right";
        h.RunFrames(24, kStep);  // 0.5 s
        EXPECT_NEAR(h.Find("Walker")->GetTransform().Position().x, 1.5f, 1e-3f);
        h.RunFrames(50, kStep);  // the probe's end reaches x = 4 at x = 2.925
        npcPatrol& walker = *h.Get<npcPatrol>("Walker");
        float x = h.Find("Walker")->GetTransform().Position().x;
        EXPECT_EQ(walker.bIsGoingRight, !c.turns);
        EXPECT_EQ(h.Get<SpriteRenderer>("Walker/Sprite")->flipX, !c.turns);
        if (c.turns) {
            EXPECT_LT(x, 2.925f);
        } else {
            EXPECT_GT(x, 4.0f);
        }
    }
}

namespace {

// A ledge walker with a marker one unit along its own x axis, on a ledge from
// x = -3 to 3 (top at y = 0), its probe half a unit ahead of its feet.
nlohmann::json LedgeScene(bool ledge) {
    nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
        {"name": "Ledge", "tag": "Ground", "layer": "Ground", "position": [0, -0.5], "components": {
            "BoxCollider2D": {"size": [6, 1]}}},
        {"name": "Walker", "position": [0, 0.5], "components": {
            "EnemyAi": {"speed": 2, "distance": 1, "groundDetection": "Walker/Probe"}}, "children": [
            {"name": "Probe", "position": [0.5, -0.4]},
            {"name": "Marker", "position": [1, 0]}]}]})");
    if (!ledge) scene["objects"].erase(0);
    return scene;
}

float Yaw(const Harness& h) {
    return h.Find("Walker")->GetTransform().Rotation().ToEuler().y;
}

}  // namespace

TEST(EnemyAi, WithNoGroundUnderItsProbeItTurnsAtOnceAndEveryFrame) {
    Harness h;
    h.Load(LedgeScene(false).dump());
    h.RunFrames(1, kStep);
    EXPECT_NEAR(std::abs(Yaw(h)), 180, 1e-3f) << "turned on its first frame";
    h.RunFrames(1, kStep);
    EXPECT_NEAR(Yaw(h), 0, 1e-3f);
}

// Its turn is half a turn: seen from the front it keeps its whole width, and
// it walks back along x at its own height instead of at a slant.
TEST(EnemyAi, TurnsRoundAtTheLedgeAndStaysOnIt) {
    Harness h;
    h.Load(LedgeScene(true).dump());
    int turns = 0;
    float lastYaw = 0;
    for (int i = 0; i < 500; ++i) {  // 10 s: three crossings and more
        h.RunFrames(1, kStep);
        Vec2 here = h.Find("Walker")->GetTransform().Position();
        Vec2 marker = h.Find("Walker/Marker")->GetTransform().Position();
        ASSERT_GT(here.x, -3.5f);
        ASSERT_LT(here.x, 3.5f);
        ASSERT_NEAR(here.y, 0.5f, 1e-4f);
        ASSERT_NEAR(Distance(here, marker), 1, 1e-4f) << "not squeezed";
        ASSERT_NEAR(marker.y, here.y, 1e-4f);
        if (std::abs(Yaw(h) - lastYaw) > 1) ++turns;
        lastYaw = Yaw(h);
    }
    EXPECT_GE(turns, 3);
}

// The physics engine moves a body at most 2 units a step, 100 units a second at
// the shipped step: the default threshold is met exactly at that cap and never
// passed, so levels author a smaller one.
TEST(EnemyFalling, RemovesItsEnemyOnlyBeyondTheThreshold) {
    struct Case {
        float threshold;
        float velocity;
        bool removed;
    };
    const Case cases[] = {
        {-100, -100, false}, {-100, -150, false}, {-20, -20, false}, {-20, -20.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.threshold) + " " + std::to_string(c.velocity));
        Harness h;
        nlohmann::json scene =
            nlohmann::json::parse(R"({"objects": [{"name": "Enemy", "components": {
            "Rigidbody2D": {"gravityScale": 0}, "EnemyFalling": {}}}]})");
        scene["objects"][0]["components"]["EnemyFalling"]["FallingThreshold"] = c.threshold;
        h.Load(scene.dump());
        h.RunFrames(1, kStep);
        h.Get<Rigidbody2D>("Enemy")->SetVelocity({0, c.velocity});
        h.RunFrames(1, kStep);
        EXPECT_EQ(h.Find("Enemy") == nullptr, c.removed);
    }
}

// The shipped shooter on a floor with a wall of the ground ahead: its wall sensor
// turns it at the wall and its ledge probe at the floor's end.
TEST(AIPatrol, TheShippedShooterTurnsAtAWallAndAtALedge) {
    Harness h;
    h.Load(R"({"objects": [
        {"name": "Floor", "tag": "Ground", "layer": "Ground", "position": [0, -0.5], "components": {
            "BoxCollider2D": {"size": [10, 1]}}},
        {"name": "Wall", "tag": "Ground", "layer": "Ground", "position": [4.5, 1], "components": {
            "BoxCollider2D": {"size": [1, 2]}}},
        {"template": "Shooter", "position": [0, 0]}]})");
    float least = 0, most = 0;
    int turns = 0;
    float last = 1;
    for (int i = 0; i < 600; ++i) {  // 12 s: wall, back across, ledge, back again
        h.RunFrames(1, kStep);
        SceneObject& shooter = *h.Find("Shooter");
        float x = shooter.GetTransform().Position().x;
        least = std::min(least, x);
        most = std::max(most, x);
        float facing = shooter.GetTransform().LocalScale().x;
        if (facing != last) ++turns;
        last = facing;
        ASSERT_GT(shooter.GetTransform().Position().y, -0.1f) << "never falls off";
    }
    EXPECT_LT(most, 4.0f) << "turned at the wall";
    EXPECT_GT(most, 3.0f);
    EXPECT_GT(least, -5.0f) << "turned at the ledge";
    EXPECT_GE(turns, 2);
}
