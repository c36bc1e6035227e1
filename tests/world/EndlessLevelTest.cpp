#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/Scene.h"
#include "platform/data/BuildSettingsFile.h"
#include "platform/render/SleepWhenFar.h"
#include "support/Harness.h"
#include "world/PlatformGenerator.h"

using namespace platform;
using namespace varnok;
using testing_support::Harness;

namespace {

constexpr float kPartLength = 50;

// How many parts the long run makes: a few hundred in CI; VARNOK_ENDLESS_PARTS=5000
// (or any count) makes it as long as wanted.
int PartsToRun() {
    const char* asked = std::getenv("VARNOK_ENDLESS_PARTS");
    int parts = asked ? std::atoi(asked) : 0;
    return parts > 0 ? parts : 300;
}

struct Awake {
    int parts = 0, objects = 0;
    int held = 0, heldObjects = 0;  // awake or asleep
};

// The parts (objects with SleepWhenFar) and all objects that are switched on, and
// both as held, switched on or not.
Awake CountAwake(const Scene& scene) {
    Awake awake;
    scene.ForEachObject([&](SceneObject& o) {
        ++awake.heldObjects;
        if (o.GetComponent<SleepWhenFar>()) ++awake.held;
        if (!o.ActiveInHierarchy()) return;
        ++awake.objects;
        if (o.GetComponent<SleepWhenFar>()) ++awake.parts;
    });
    return awake;
}

}  // namespace

// The shipped endless level with the hero carried along it a part a frame, standing
// at a part's origin each time (the ground is solid there), and the camera over him:
// the generator keeps the open end ahead, every part joins the one before, and what
// is switched on, and what is held at all, stays the same however many parts lie
// behind him: the parts far behind him are released.
TEST(EndlessLevel, ALongRunKeepsTheOpenEndAheadAndOnlyTheNearPartsAwake) {
    BuildSettings build;
    ASSERT_EQ(LoadBuildSettings(FindAssetsRoot(), build), "");
    Harness h(build);
    ASSERT_EQ(h.scene->LoadSceneNow("RezirEderi-Endless"), "");
    h.RunFrames(2);
    SceneObject* hero = h.scene->FindWithTag("Player");
    SceneObject* camera = h.scene->FindWithTag("MainCamera");
    auto* generator = h.scene->FindComponent<PlatformGenerator>();
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(generator, nullptr);
    const float firstEnd = generator->LastEndPosition().x - 5 * kPartLength;
    auto parts = [&] {
        return int((generator->LastEndPosition().x - firstEnd) / kPartLength + 0.5f);
    };
    auto place = [&](float x) {
        hero->GetTransform().SetPosition({x, 0.05f});
        camera->GetTransform().SetPosition({x, 2.5f});
    };

    const int wanted = PartsToRun();
    Awake early;
    int frames = 0;
    while (parts() < wanted) {
        float end = generator->LastEndPosition().x;
        place(end - 3 * kPartLength);
        h.RunFrames(1);
        ++frames;
        ASSERT_FLOAT_EQ(generator->LastEndPosition().x, end + kPartLength)
            << "one part a frame, frame " << frames;
        if (parts() == 20) {
            h.RunFrames(1);  // the parts the view left are asleep from the next frame
            early = CountAwake(*h.scene);
        }
    }
    h.RunFrames(1);
    Awake late = CountAwake(*h.scene);
    EXPECT_GE(late.parts, 1);
    EXPECT_LE(late.parts, 3) << "the parts the view and its margins touch";
    EXPECT_LE(early.parts, 3);
    EXPECT_LT(late.objects, early.objects * 3 / 2)
        << "switched-on objects do not grow with the parts";
    const int reach = int((PlatformGenerator::PLAYER_DISTANCE_RELEASE_LEVEL_PART +
                           PlatformGenerator::PLAYER_DISTANCE_SPAWN_LEVEL_PART) /
                          kPartLength);
    EXPECT_LE(late.held, reach + 2) << "the parts from far behind him to the open end";
    EXPECT_LT(late.heldObjects, early.heldObjects * 3 / 2) << "held objects do not grow either";
    EXPECT_GT(h.scene->TimeScale(), 0) << "the hero still plays";

    // Walking back, the parts behind him wake again as the view comes near them.
    place(generator->LastEndPosition().x - 7 * kPartLength);
    h.RunFrames(2);
    Awake back = CountAwake(*h.scene);
    EXPECT_GE(back.parts, 2);
    EXPECT_EQ(parts(), wanted) << "no part is added far from the open end";
}
