/*
 * Exercises four kinds of platform: bobbing, shuttling, falling and fading. Each test loads a
 * small JSON scene, advances it in short fixed frames and compares position, body type, collider
 * or colour with a timetable. Waiting is done by looping on the scene's clock, so moments are hit
 * to within a frame, and the tolerances allow for that. Expected times are counted from the clock
 * value read after the first frame, except where a test counts from loading.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "support/Harness.h"

using namespace platform;
using testing_support::Harness;

namespace {

float Y(Harness& h, const std::string& path) {
    return h.Find(path)->GetTransform().Position().y;
}
float X(Harness& h, const std::string& path) {
    return h.Find(path)->GetTransform().Position().x;
}
double Now(Harness& h) {
    return h.scene->GetTime().time;
}

}  // namespace

TEST(MovingPlatforms, BobsWithThePhysicsClock) {
    Harness h;
    h.Load(
        R"({"objects": [{"name": "Platform", "position": [3, 2], "components": {"MovingPlatforms": {}}}]})");
    // Frames of half a physics step: every other frame runs no step.
    const float frame = 0.01f;
    // Half a step of time has passed, so physics has not run yet and the platform must still be
    // where the scene put it.
    h.RunFrames(1, frame);
    EXPECT_NEAR(Y(h, "Platform"), 2, 1e-5f) << "no step yet: at the start height";
    struct Sample {
        float time, height;
    };
    // The heights fit a sine wave of 0.5 around the start height of 2 with a period of 2 s. The
    // loop waits on fixedTime, the clock of the physics steps, and the 1e-6 absorbs rounding in
    // the summed steps.
    for (Sample s : {Sample{0.5f, 2.5f}, Sample{1, 2}, Sample{1.5f, 1.5f}, Sample{2, 2}}) {
        SCOPED_TRACE(s.time);
        while (h.scene->GetTime().fixedTime + 1e-6 < s.time) h.RunFrames(1, frame);
        EXPECT_NEAR(Y(h, "Platform"), s.height, 1e-4f);
        EXPECT_FLOAT_EQ(X(h, "Platform"), 3) << "x stays pinned";
        float height = Y(h, "Platform");
        h.RunFrames(1, frame);
        // Whether the extra frame runs a step depends on where the clock stands, so the height is
        // compared only when it ran none.
        if (h.scene->PhysicsStepsLastFrame() == 0) {
            EXPECT_EQ(Y(h, "Platform"), height) << "a frame without a step keeps the height";
        }
    }
}

TEST(PlatformMovementHorizontal, HeadsForStartPosThenShuttlesBetweenTheEnds) {
    struct Case {
        const char* what;
        float startX;  // where the startPos marker is
        float speed;
        std::vector<float> xs;  // the platform's x after each second
    };
    // With the marker at 2, which is neither 4 nor -4, the platform arrives after 2 s and stays.
    // With the marker on pos1 at speed 2, it reaches 4 after 2 s, turns, and is at 2 and then 0 in
    // the next two seconds.
    const Case cases[] = {
        {"startPos on neither end", 2, 1, {1, 2, 2, 2}},
        {"startPos on pos1", 4, 2, {2, 4, 2, 0}},  // at 4 after 2 s, back at 0 after 4 s
        {"speed 0", 4, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
            {"name": "A", "position": [4, 0]}, {"name": "B", "position": [-4, 0]}, {"name": "Start", "position": [0, 0]},
            {"name": "Platform", "position": [0, 0], "components": {"PlatformMovementHorizontal": {
                "pos1": "A", "pos2": "B", "startPos": "Start"}}}]})");
        // Index 2 is the start marker and index 3 the platform, so the order of the objects in the
        // JSON matters.
        scene["objects"][2]["position"] = {c.startX, 0};
        scene["objects"][3]["components"]["PlatformMovementHorizontal"]["speed"] = c.speed;
        h.Load(scene.dump());
        h.RunFrames(1, 0.02f);
        double start = Now(h);
        for (size_t i = 0; i < c.xs.size(); ++i) {
            while (Now(h) < start + double(i + 1) - 1e-6) h.RunFrames(1, 0.02f);
            // At speed 2 one frame covers 0.04, so the tolerance of 0.05 allows for being a single
            // frame early or late.
            EXPECT_NEAR(X(h, "Platform"), c.xs[i], 0.05f) << "after " << i + 1 << " s";
        }
    }
}

TEST(PlatformMovementHorizontal, TurnsAtAnEndAndFollowsAMovedMarker) {
    Harness h;
    h.Load(R"({"objects": [
        {"name": "A", "position": [1, 0]}, {"name": "B", "position": [-1, 0]},
        {"name": "Platform", "position": [0, 0], "components": {"PlatformMovementHorizontal": {
            "pos1": "A", "pos2": "B", "startPos": "A", "speed": 1}}}]})");
    h.RunSeconds(2.5f, 0.02f);
    // One second takes it to A at 1, and the remaining 1.5 s bring it back to 1 - 1.5 = -0.5.
    EXPECT_NEAR(X(h, "Platform"), -0.5f, 0.05f) << "reached A at 1 s and turned for B";
    // At 3.5 s it has turned at B and is on its way back to A, so moving B now cannot affect the
    // current leg.
    h.RunSeconds(1, 0.02f);
    // Moved while the platform heads for A: read when the platform turns there.
    h.Find("B")->GetTransform().SetPosition({-1, 3});
    float highest = 0;
    // These 6 s are enough: A is reached at about 4 s, and the slanted way to the moved marker is
    // about 3.6 long at speed 1, so the platform gets to height 3 at about 7.6 s, before the loop
    // ends at 9.5 s.
    for (int i = 0; i < 300; ++i) {
        h.RunFrames(1, 0.02f);
        highest = std::max(highest, Y(h, "Platform"));
    }
    EXPECT_FLOAT_EQ(highest, 3) << "the path follows its markers";
}

TEST(FallingPlatforms, DropsHalfASecondAfterThePlayerLandsAndIsGoneTwoSecondsAfter) {
    for (const char* tag : {"Player", "Enemy"}) {
        SCOPED_TRACE(tag);
        Harness h;
        // The platform's top is at 0.25 and the lander's bottom at 0.5 - 0.25 = 0.25, so they are
        // in contact from the start and the first frame can count as the touch.
        nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
            {"name": "Platform", "position": [0, 0], "components": {
                "Rigidbody2D": {"bodyType": "Kinematic"}, "BoxCollider2D": {"size": [3, 0.5]}, "FallingPlatforms": {}}},
            {"name": "Lander", "position": [0, 0.5], "components": {
                "Rigidbody2D": {"freezeRotation": true}, "BoxCollider2D": {"size": [0.5, 0.5]}}}]})");
        scene["objects"][1]["tag"] = tag;
        h.Load(scene.dump());
        // This pointer is last used at 0.6 s, well before the platform is removed at 2 s; later
        // checks look the object up by name again.
        auto* body = h.Get<Rigidbody2D>("Platform");
        // The lander touches at the first contact; find that moment.
        h.RunFrames(1, 0.02f);
        double touched = Now(h);
        while (Now(h) < touched + 0.45) h.RunFrames(1, 0.02f);
        EXPECT_TRUE(body->IsKinematic()) << "still resting just before the drop";
        EXPECT_FLOAT_EQ(Y(h, "Platform"), 0);
        while (Now(h) < touched + 0.6) h.RunFrames(1, 0.02f);
        bool player = std::string(tag) == "Player";
        // An enemy must change nothing: the platform stays kinematic here and is still present at
        // the end.
        EXPECT_EQ(body->IsKinematic(), !player);
        while (Now(h) < touched + 1.9) h.RunFrames(1, 0.02f);
        if (player) {
            EXPECT_LT(Y(h, "Platform"), -0.5f) << "falling under gravity";
        }
        // The looks at 1.9 s and 2.1 s straddle the removal, which shows that it happens neither
        // early nor late.
        ASSERT_NE(h.Find("Platform"), nullptr);
        while (Now(h) < touched + 2.1) h.RunFrames(1, 0.02f);
        EXPECT_EQ(h.Find("Platform") == nullptr, player);
    }
}

TEST(DisappearingPlatforms, FadesOnItsOwnTimetable) {
    struct Case {
        const char* what;
        float between, cycle, threshold;
        std::vector<float> alphas;  // the alphas shown, in order, over the first 1.5 s
        float shapeOffAt;           // seconds after the start; < 0: stays solid
    };
    // In the first row alpha drops by 0.25 every quarter second. At 0.5 s it equals the threshold
    // and the platform is still solid; at 0.75 s it is 0.25, below the threshold, and the collider
    // goes off. With threshold 0 alpha can never be below it. With cycle 0 the sprite vanishes at
    // once but the collider stays on.
    const Case cases[] = {
        {"a second in quarters", 0.25f, 1, 0.5f, {1, 0.75f, 0.5f, 0.25f, 0}, 0.75f},
        {"threshold 0 stays solid", 0.25f, 1, 0, {1, 0.75f, 0.5f, 0.25f, 0}, -1},
        {"cycle 0 is invisible at once", 0.25f, 0, 0.5f, {0}, -1},
        {"step 0 never fades", 0, 1, 0.5f, {1}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        nlohmann::json scene =
            nlohmann::json::parse(R"({"objects": [{"name": "Platform", "components": {
            "SpriteRenderer": {"sprite": "platforms/fading", "color": [0.5, 0.6, 0.7, 1]},
            "BoxCollider2D": {"size": [3, 0.5]}, "DisappearingPlatforms": {}}}]})");
        auto& fade = scene["objects"][0]["components"]["DisappearingPlatforms"];
        fade = {{"mTimeBetweenCalls", c.between},
                {"mTimePerCycle", c.cycle},
                {"mThresholdRigid", c.threshold}};
        h.Load(scene.dump());
        h.RunFrames(1, 0.01f);
        double start = Now(h);
        auto* sprite = h.Get<SpriteRenderer>("Platform");
        auto* shape = h.Get<BoxCollider2D>("Platform");
        std::vector<float> seen;
        std::vector<double> when;
        double shapeOff = -1;
        while (Now(h) < start + 1.5) {
            // Only changes are recorded, along with the first value, so seen ends up as the list
            // of distinct steps. Comparing floats exactly works because an untouched alpha keeps
            // the same bits.
            if (seen.empty() || seen.back() != sprite->color.a) {
                seen.push_back(sprite->color.a);
                when.push_back(Now(h) - start);
            }
            // -1 stands for not yet off, so only the first moment is kept, and a collider that
            // never goes off leaves it negative.
            if (shapeOff < 0 && !shape->Enabled()) shapeOff = Now(h) - start;
            EXPECT_FLOAT_EQ(sprite->color.r, 0.5f) << "the colour stays";
            h.RunFrames(1, 0.01f);
        }
        // Has to stop the test on a mismatch, because the loop below uses the same index for both
        // lists.
        ASSERT_EQ(seen.size(), c.alphas.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_NEAR(seen[i], c.alphas[i], 1e-5f) << i;
            // Step i is due at i * 0.25 s, which fits the rows with that interval; the row with
            // interval 0 has no timetable to compare with.
            if (c.between > 0) {
                EXPECT_NEAR(when[i], std::min(0.25 * double(i), 1.0), 0.05) << i;
            }
        }
        if (c.shapeOffAt < 0)
            EXPECT_LT(shapeOff, 0) << "stays solid";
        else
            EXPECT_NEAR(shapeOff, c.shapeOffAt, 0.05);
    }
}
