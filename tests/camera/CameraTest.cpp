#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "camera/CameraFollow.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/OrthographicCamera.h"
#include "platform/services/PlatformInfo.h"
#include "support/Harness.h"

using namespace platform;

namespace {

// A 1280x720 view of orthographic size 5: half the view is 8.89 x 5 units.
std::string FollowScene(Vec2 offset, Vec2 target,
                        const char* targetBody = R"("Rigidbody2D": {"bodyType": "Kinematic"})") {
    return R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "components": {"OrthographicCamera": {"orthographicSize": 5},
            "CameraFollow": {"followObject": "/Target", "followOffset": [)" +
           std::to_string(offset.x) + ", " + std::to_string(offset.y) + R"(], "speed": 5},
            "PanZoom": {"zoomOutMin": 1, "zoomOutMax": 8}}},
        {"name": "Target", "position": [)" +
           std::to_string(target.x) + ", " + std::to_string(target.y) + R"(], "components": {)" +
           targetBody + "}}]}";
}

Vec2 CameraAt(testing_support::Harness& h) {
    return h.Find("Cam")->GetTransform().Position();
}

}  // namespace

// The dead zone is the view less the margin (8.89 - 2 = 6.89 wide, 5 - 1 = 4 high
// for the margin (2, 1)); the camera moves at 5 units a second, 0.1 a step, and
// stops once the target is back inside the zone.
TEST(CameraFollow, MovesOnlyOnTheAxesWhereTheTargetLeftTheDeadZone) {
    struct Case {
        const char* what;
        Vec2 offset, target;
        Vec2 after1Step, after1Second;
    };
    const Case cases[] = {
        {"standing inside never moves it", {2, 1}, {6.5f, 3.5f}, {0, 0}, {0, 0}},
        {"sideways moves only x, until the target is inside again",
         {2, 1},
         {7.5f, 3.5f},
         {0.1f, 0},
         {0.7f, 0}},
        {"upwards moves only y, until the target is inside again",
         {2, 1},
         {-3, 4.25f},
         {0, 0.1f},
         {0, 0.3f}},
        {"both axes out moves along the diagonal", {2, 1}, {12, 9}, {0.08f, 0.06f}, {4, 3}},
        {"a margin wider than half the view chases x every step",
         {10, 1},
         {0.05f, 0.5f},
         {0.05f, 0},
         {0.05f, 0}},
        {"a margin taller than half the view chases y every step",
         {2, 6},
         {0.5f, -0.04f},
         {0, -0.04f},
         {0, -0.04f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::Harness h;
        h.Load(FollowScene(c.offset, c.target));
        h.RunFrames(1, 0.02f);
        EXPECT_NEAR(CameraAt(h).x, c.after1Step.x, 1e-4f);
        EXPECT_NEAR(CameraAt(h).y, c.after1Step.y, 1e-4f);
        h.RunFrames(49, 0.02f);
        EXPECT_NEAR(CameraAt(h).x, c.after1Second.x, 1e-3f);
        EXPECT_NEAR(CameraAt(h).y, c.after1Second.y, 1e-3f);
    }
}

// A target faster than `speed` is followed at its own speed, so it never
// outruns the camera; a target without a body is not followed at all.
TEST(CameraFollow, FollowsAFastTargetAtItsOwnSpeedAndNeedsItsBody) {
    testing_support::Harness h;
    h.Load(FollowScene({2, 1}, {7.5f, 0}));
    h.Get<Rigidbody2D>("Target")->SetVelocity({20, 0});
    h.RunFrames(10, 0.02f);
    EXPECT_NEAR(CameraAt(h).x, 4.0f, 1e-3f) << "0.4 units a step, not 0.1";
    float gap = h.Find("Target")->GetTransform().Position().x - CameraAt(h).x;
    EXPECT_NEAR(gap, 7.5f, 1e-3f) << "the target keeps its distance";

    testing_support::Harness bodiless;
    bodiless.Load(FollowScene({2, 1}, {20, 0}, ""));
    bodiless.RunFrames(10, 0.02f);
    EXPECT_EQ(CameraAt(bodiless), (Vec2{0, 0}));
}

// The dead zone is fixed on start: zooming in later does not shrink it.
TEST(CameraFollow, DeadZoneKeepsItsStartSizeAfterAZoom) {
    testing_support::Harness h;
    h.Load(FollowScene({2, 1}, {6, 0}));
    h.RunFrames(1, 0.02f);
    h.Queue([](Input& input) { input.AddWheel(3); });  // size 5 -> 2: a new zone would be 1.56 wide
    h.RunFrames(1, 0.02f);
    EXPECT_FLOAT_EQ(h.Get<OrthographicCamera>("Cam")->orthographicSize, 2);
    h.RunFrames(30, 0.02f);
    EXPECT_EQ(CameraAt(h), (Vec2{0, 0}));
}

// Zoom: the wheel every frame, a pinch of exactly two touches, and the limits,
// which also pull an authored size inside them on the first frame.
TEST(PanZoom, WheelAndTwoFingerPinchZoomWithinTheLimits) {
    struct Case {
        const char* what;
        float authoredSize;
        std::vector<std::vector<Vec2>> touches;  // one list a frame
        float wheel;                             // in the last frame
        float sizeAfter;
    };
    const Case cases[] = {
        {"a size above the limit is pulled in on the first frame", 12, {}, 0, 8},
        {"a size below the limit is pulled in on the first frame", 0.5f, {}, 0, 1},
        {"the wheel forward zooms in", 5, {}, 1.5f, 3.5f},
        {"the wheel backward zooms out up to the limit", 5, {}, -10, 8},
        {"spreading two fingers by 100 pixels zooms in one unit",
         5,
         {{{500, 300}, {600, 300}}, {{450, 300}, {650, 300}}},
         0,
         4},
        {"pinching them together zooms out",
         5,
         {{{400, 300}, {800, 300}}, {{500, 300}, {700, 300}}},
         0,
         7},
        {"one finger does not zoom", 5, {{{500, 300}}, {{300, 300}}}, 0, 5},
        {"three fingers do not zoom",
         5,
         {{{500, 300}, {600, 300}, {700, 300}}, {{400, 300}, {700, 300}, {900, 300}}},
         0,
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::Harness h;
        h.Load(R"({"objects": [{"name": "Cam", "tag": "MainCamera", "components": {
            "OrthographicCamera": {"orthographicSize": )" +
               std::to_string(c.authoredSize) + R"(},
            "PanZoom": {"zoomOutMin": 1, "zoomOutMax": 8}}}]})");
        for (const std::vector<Vec2>& frame : c.touches) {
            h.Queue([frame](Input& input) { input.SetTouches(frame); });
            h.RunFrames(1);
        }
        h.Queue([&](Input& input) { input.AddWheel(c.wheel); });
        h.RunFrames(1);
        EXPECT_NEAR(h.Get<OrthographicCamera>("Cam")->orthographicSize, c.sizeAfter, 1e-4f);
    }
}

// Camera sits exactly over its target at the fixed depth -20; TargetFps aims the
// loop at the display's rate.
TEST(CameraComponents, CameraSitsOverItsTargetAndTargetFpsFollowsTheDisplay) {
    testing_support::Harness h;
    h.Load(
        R"({"objects": [{"name": "Cam", "components": {"Camera": {"target": "/Hero"}, "TargetFps": {}}},
                           {"name": "Hero", "position": [3, -2, 5]}]})");
    h.RunFrames(1);
    EXPECT_EQ(h.Find("Cam")->GetTransform().LocalPosition(), (Vec3{3, -2, -20}));
    h.Find("Hero")->GetTransform().SetPosition({-7, 1});
    h.RunFrames(1);
    EXPECT_EQ(h.Find("Cam")->GetTransform().LocalPosition(), (Vec3{-7, 1, -20}));
    PlatformInfo& info = *h.engine->GetServices().platform;
    ASSERT_NE(info.DisplayRefreshRate(), info.kPlatformDefaultFrameRate);
    EXPECT_EQ(info.TargetFrameRate(), info.DisplayRefreshRate());
}

namespace {

// A target running sideways at `vx` (kinematic, so nothing stops it) under a
// camera with the look-ahead share and bounds given as the extra JSON.
std::string RunScene(const std::string& followExtra, const std::string& more = "") {
    return R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "components": {"OrthographicCamera": {"orthographicSize": 5},
            "CameraFollow": {"followObject": "/Target", "followOffset": [5, 2], "speed": 5)" +
           followExtra + R"(}}},
        {"name": "Target", "components": {"Rigidbody2D": {"bodyType": "Kinematic"}}})" +
           more + "]}";
}

// The share of the view's width that lies ahead of the target in its run.
float ShareAhead(testing_support::Harness& h, float direction) {
    const float half = 5 * 1280.0f / 720.0f;
    float ahead =
        (CameraAt(h).x - h.Find("Target")->GetTransform().Position().x) * direction + half;
    return ahead / (2 * half);
}

}  // namespace

// Running at full speed, the look-ahead keeps its share of the view ahead of the
// target, either way, and slides over smoothly when the run turns; without it the
// dead zone stays centred as before (8.89 - 3.89 = 5 units ahead: 28%).
TEST(CameraFollow, LookAheadKeepsItsShareOfTheViewAheadOfTheRun) {
    struct Case {
        const char* what;
        const char* extra;
        float vx;
        float share;  // after 4 seconds of the run
    };
    const Case cases[] = {
        {"no look-ahead: the dead zone stays centred", "", 5.5f, 0.281f},
        {"running right", R"(, "lookAhead": 0.62)", 5.5f, 0.62f},
        {"running left", R"(, "lookAhead": 0.62)", -5.5f, 0.62f},
        {"a run faster than the slide", R"(, "lookAhead": 0.7, "lookAheadSpeed": 4)", 10, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::Harness h;
        h.Load(RunScene(c.extra));
        h.Get<Rigidbody2D>("Target")->SetVelocity({c.vx, 0});
        h.RunFrames(200, 0.02f);
        EXPECT_NEAR(ShareAhead(h, c.vx > 0 ? 1 : -1), c.share, 0.01f);
    }

    // The run turns: the camera never jumps more than the run and the slide allow
    // in a step, the target never leaves the view, and the share comes round.
    testing_support::Harness h;
    h.Load(RunScene(R"(, "lookAhead": 0.62, "lookAheadSpeed": 10)"));
    auto* body = h.Get<Rigidbody2D>("Target");
    body->SetVelocity({5.5f, 0});
    h.RunFrames(200, 0.02f);
    body->SetVelocity({-5.5f, 0});
    float last = CameraAt(h).x;
    for (int step = 0; step < 200; ++step) {
        h.RunFrames(1, 0.02f);
        EXPECT_LE(std::fabs(CameraAt(h).x - last), (5.5f + 10) * 0.02f + 1e-4f);
        last = CameraAt(h).x;
        EXPECT_GT(ShareAhead(h, -1), 0.05f) << "the target stays in the view";
    }
    EXPECT_NEAR(ShareAhead(h, -1), 0.62f, 0.01f);
}

// The view never shows past the level's bounds: an authored box, or the ground's
// extent (open above). A target falling out of the level leaves the camera at the
// bottom; JumpToTarget takes the camera to the target at once, within the bounds.
TEST(CameraFollow, TheViewStaysInsideTheLevelBounds) {
    const float halfW = 5 * 1280.0f / 720.0f, halfH = 5;
    const std::string authored =
        R"(, {"name": "Bounds", "components": {"LevelBounds": {"min": [-10, -4], "max": [60, 20]}}})";
    const std::string ground =
        R"(, {"name": "Ground", "position": [-10, -4], "components": {"GroundGrid": {
        "legend": {"G": "ground/stone"}, "rows": ["GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG"]}}})";
    struct Case {
        const char* what;
        std::string more;
        Vec2 velocity;
        Vec2 cameraAfter;
    };
    const Case cases[] = {
        {"no bounds: follows the fall", "", {0, -20}, {0, -37}},
        {"authored: stops at the bottom", authored, {0, -20}, {0, -4 + halfH}},
        {"authored: stops at the right", authored, {30, 0}, {60 - halfW, -4 + halfH}},
        {"authored: stops at the top", authored, {0, 30}, {0, 20 - halfH}},
        {"ground: stops at the left", ground, {-30, 0}, {-10 + halfW, -4 + halfH}},
        {"ground: open above", ground, {0, 30}, {0, 57}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::Harness h;
        h.Load(RunScene("", c.more));
        h.Get<Rigidbody2D>("Target")->SetVelocity(c.velocity);
        h.RunFrames(100, 0.02f);
        EXPECT_NEAR(CameraAt(h).x, c.cameraAfter.x, 0.25f);
        EXPECT_NEAR(CameraAt(h).y, c.cameraAfter.y, 0.25f);
    }

    testing_support::Harness h;
    h.Load(RunScene("", authored));
    h.RunFrames(1, 0.02f);
    h.Find("Target")->GetTransform().SetPosition({40, 6});
    h.Find("Cam")->GetComponent<varnok::CameraFollow>()->JumpToTarget();
    h.RunFrames(1, 0.02f);
    EXPECT_NEAR(CameraAt(h).x, 40, 1e-3f);
    EXPECT_NEAR(CameraAt(h).y, 6, 1e-3f);
    h.Find("Target")->GetTransform().SetPosition({59, -30});
    h.Find("Cam")->GetComponent<varnok::CameraFollow>()->JumpToTarget();
    h.RunFrames(1, 0.02f);
    EXPECT_NEAR(CameraAt(h).x, 60 - halfW, 1e-3f);
    EXPECT_NEAR(CameraAt(h).y, -4 + halfH, 1e-3f);
}

// A target put somewhere else (a revive, a start from a checkpoint) takes the
// camera with it in one step; a target that moves less than jumpDistance a step,
// however far in all, is chased at the camera's speed as before.
TEST(CameraFollow, GoesStraightToATargetPutSomewhereElse) {
    struct Case {
        const char* what;
        float stepLength;
        int steps;
        float cameraLeast, cameraMost;
    };
    const Case cases[] = {
        {"put 40 units away: there at once", 40, 1, 40, 40},
        {"put 2.5 units away, inside the dead zone: stays", 2.5f, 1, 0, 0},
        {"2 units a step for 10 units: chased, 0.1 a step", 2, 5, 0.35f, 0.45f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::Harness h;
        h.Load(RunScene(R"(, "jumpDistance": 3)"));
        h.RunFrames(1, 0.02f);
        for (int i = 1; i <= c.steps; ++i) {
            h.Find("Target")->GetTransform().SetPosition({c.stepLength * float(i), 0});
            h.RunFrames(1, 0.02f);
        }
        EXPECT_GE(CameraAt(h).x, c.cameraLeast - 1e-3f);
        EXPECT_LE(CameraAt(h).x, c.cameraMost + 1e-3f);
    }
}

namespace {

// A camera that follows the hero, an arena zone from x 10 to 30 whose view rests
// at (20, 1), and a boss the lock lasts for; the hero starts left of the zone.
const char* kArena = R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "components": {"OrthographicCamera": {"orthographicSize": 5},
        "CameraFollow": {"followObject": "/Hero", "followOffset": [2, 1], "speed": 5},
        "Camera": {"target": "/Arena/View"}}},
    {"name": "Hero", "tag": "Player", "position": [0, 0], "components": {
        "Rigidbody2D": {"gravityScale": 0}, "BoxCollider2D": {"size": [0.5, 0.9]}}},
    {"name": "Boss", "position": [25, 0]},
    {"name": "Arena", "layer": "IgnoreRaycast", "position": [20, 0], "components": {
        "BoxCollider2D": {"isTrigger": true, "size": [20, 10]},
        "CameraLock": {"mainCamera": "/Cam", "view": "/Arena/View", "point": "/Arena/Point", "until": "/Boss", "speed": 10}},
     "children": [{"name": "View"}, {"name": "Point", "position": [0, 1]}]}]})";

void MoveHero(testing_support::Harness& h, Vec2 to) {
    h.Find("Hero")->GetTransform().SetPosition(to);
    h.RunFrames(2, 0.02f);
}

}  // namespace

// Walking into the arena, the view glides at its speed from where the camera was
// and rests over the arena, the camera sitting exactly over it; leaving the zone,
// or the boss being gone, gives the camera back to the follow.
TEST(CameraLock, TheArenaHoldsTheViewWhileTheHeroIsInItAndTheBossLives) {
    struct Case {
        const char* what;
        bool bossGoes;  // else the hero walks out
    };
    for (Case c : {Case{"the boss beaten", true}, Case{"the hero walks out", false}}) {
        SCOPED_TRACE(c.what);
        testing_support::Harness h;
        h.Load(kArena);
        h.RunFrames(2, 0.02f);
        EXPECT_NEAR(CameraAt(h).x, 0, 1e-3f) << "following: the hero stands inside the dead zone";

        MoveHero(h, {12, 0});
        h.RunFrames(1, 0.02f);  // the follow catches up no more; the glide has begun
        Vec2 start = h.Find("Arena/View")->GetTransform().Position();
        h.RunFrames(10, 0.02f);
        Vec2 glided = h.Find("Arena/View")->GetTransform().Position();
        EXPECT_NEAR((glided - start).Length(), 10 * 10 * 0.02f, 0.05f) << "at its speed";
        EXPECT_NEAR(CameraAt(h).x, glided.x, 1e-3f) << "the camera exactly over the view";
        h.RunFrames(150, 0.02f);
        EXPECT_NEAR(CameraAt(h).x, 20, 1e-3f) << "resting over the arena";
        EXPECT_NEAR(CameraAt(h).y, 1, 1e-3f);

        if (c.bossGoes) {
            h.scene->Destroy(*h.Find("Boss"));
        } else {
            MoveHero(h, {40, 0});
        }
        h.RunFrames(200, 0.02f);  // the follow's least speed, 5 units a second, covers the way
        Vec2 hero = h.Find("Hero")->GetTransform().Position();
        EXPECT_LT(std::abs(CameraAt(h).x - hero.x), 8.89f - 2 + 0.01f) << "following him again";
    }
}

// A camera hung under a parent reads and sets world positions: under a "Rig" at (10, 0),
// Camera sits over its target and CameraFollow, with the target inside its dead zone,
// stays where it is.
TEST(CameraComponents, ACameraUnderAParentIsPlacedInTheWorld) {
    struct Case {
        const char* what;
        const char* cameraComponents;
        Vec2 target;
        Vec2 expected;  // world position after a second
    };
    const Case cases[] = {
        {"Camera over its target", R"("Camera": {"target": "/Target"})", {12, 3}, {12, 3}},
        {"CameraFollow with the target in its dead zone",
         R"("CameraFollow": {"followObject": "/Target", "followOffset": [2, 1], "speed": 5})",
         {12, 1},
         {10, 0}},
        {"CameraFollow chasing a target right of its dead zone",
         R"("CameraFollow": {"followObject": "/Target", "followOffset": [2, 1], "speed": 5})",
         {17.5f, 0},
         {10.7f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::Harness h;
        h.Load(std::string(R"({"objects": [{"name": "Rig", "position": [10, 0], "children": [
            {"name": "Cam", "tag": "MainCamera", "components": {
                "OrthographicCamera": {"orthographicSize": 5}, )") +
               c.cameraComponents + R"(}}]},
            {"name": "Target", "position": [)" +
               std::to_string(c.target.x) + ", " + std::to_string(c.target.y) +
               R"(], "components": {"Rigidbody2D": {"bodyType": "Kinematic"}}}]})");
        h.RunFrames(50, 0.02f);
        Vec2 at = h.Find("Rig/Cam")->GetTransform().Position();
        EXPECT_NEAR(at.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(at.y, c.expected.y, 1e-3f);
    }
}
