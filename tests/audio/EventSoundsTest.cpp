/*
 * Checks that game events in the shipped scenes start their sounds, and start them the right
 * number of times. The tests load a scene into a Harness, cause the event through a key, a UI
 * click, damage or the hero's position, run some frames and read the start counts from the
 * harness's audio. Those counts add up over a harness's life, so expected numbers are totals, and
 * the table test builds a new harness for each case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "enemies/Boss_Health_Script.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiSystem.h"
#include "support/Harness.h"
#include "world/Checkpoint.h"

using namespace platform;
using testing_support::Harness;

namespace {

// Asks for the clip by path again at each call, which relies on the same path giving the same clip
// id.
int Starts(Harness& h, const char* path) {
    return h.audio.StartCount(h.audio.LoadClip(h.engine->Build().AssetPath(path)));
}

// Looks the boss up anew at each call, so the scene must still hold one when this is used.
varnok::Boss_Health_Script& Boss(Harness& h) {
    auto* boss = h.scene->FindComponent<varnok::Boss_Health_Script>();
    EXPECT_NE(boss, nullptr);
    return *boss;
}

}  // namespace

// The events a player should hear, each with its own sound, in the shipped scenes.
TEST(EventSounds, EachEventPlaysItsSoundOnce) {
    struct Case {
        const char* event;
        const char* scene;
        std::function<void(Harness&)> act;
        const char* sound;
    };
    const Case cases[] = {
        {"the erase question opens by its key", "StartMenu", [](Harness& h) { h.TapKey(Key::P); },
         "sounds/question.wav"},
        {"the erase question opens by its button", "StartMenu",
         [](Harness& h) { ASSERT_TRUE(h.engine->GetServices().ui->Click("/LevelMenus/Reset")); },
         "sounds/question.wav"},
        {"the boss is struck", "RezirEderi-Level-2", [](Harness& h) { Boss(h).TakeDamage(10); },
         "sounds/boss_hit.wav"},
        {"the boss is beaten", "RezirEderi-Level-2",
         [](Harness& h) { Boss(h).TakeDamage(Boss(h).Health()); }, "sounds/boss_down.wav"},
        {"a lantern is lit", "RezirEderi-Level-3",
         [](Harness& h) {
             auto* lantern = h.scene->FindComponent<varnok::Checkpoint>();
             ASSERT_NE(lantern, nullptr);
             // Sets the hero half a unit left of the lantern and slightly above it; the lighting
             // itself is left to the frames run afterwards.
             h.scene->FindWithTag("Player")->GetTransform().SetPosition(
                 lantern->GetTransform().Position() + Vec2{-0.5f, 0.05f});
         },
         "sounds/checkpoint.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        Harness h;
        h.LoadShipped(c.scene);
        h.RunFrames(5);
        // Without this a sound that plays at scene load would pass as the event's own.
        EXPECT_EQ(Starts(h, c.sound), 0) << "not before the event";
        // A failed ASSERT inside act returns only from the lambda, so the count below is still
        // checked.
        c.act(h);
        h.RunFrames(6);
        EXPECT_EQ(Starts(h, c.sound), 1);
    }
}

// Each hit before the beating one rings; the beating hit roars instead, heard to its
// end though the boss goes, and a beaten boss makes no more sound.
TEST(EventSounds, BossRingsOnEveryHitAndRoarsOnceWhenBeaten) {
    Harness h;
    h.LoadShipped("RezirEderi-Level-2");
    h.RunFrames(2);
    varnok::Boss_Health_Script& boss = Boss(h);
    boss.TakeDamage(10);
    boss.TakeDamage(10);
    EXPECT_EQ(Starts(h, "sounds/boss_hit.wav"), 2);
    // Damage equal to the health left makes this the beating hit; the hit after it must add to
    // neither count.
    boss.TakeDamage(boss.Health());
    boss.TakeDamage(10);
    EXPECT_EQ(Starts(h, "sounds/boss_hit.wav"), 2);
    EXPECT_EQ(Starts(h, "sounds/boss_down.wav"), 1);
    const ClipId down = h.audio.LoadClip(h.engine->Build().AssetPath("sounds/boss_down.wav"));
    EXPECT_LT(h.audio.ClipLength(down), 1.9f) << "shorter than the beaten boss stays";
    // Stops 0.1 s before the clip's end, when a roar cut short by the boss's removal would already
    // be missing from the voices.
    h.RunSeconds(h.audio.ClipLength(down) - 0.1f);
    bool roaring = false;
    for (const auto& voice : h.audio.PlayingVoices()) roaring = roaring || voice.clip == down;
    EXPECT_TRUE(roaring);
}

// Each opening of the erase question asks aloud again.
TEST(EventSounds, EraseQuestionSoundsAtEachOpening) {
    Harness h;
    h.LoadShipped("StartMenu");
    h.RunFrames(2);
    for (int opening = 1; opening <= 2; ++opening) {
        h.TapKey(Key::P);
        // The question must be closed again with No before the next round, or the second key press
        // would not be a new opening.
        h.RunFrames(1);
        EXPECT_EQ(Starts(h, "sounds/question.wav"), opening);
        ASSERT_TRUE(h.engine->GetServices().ui->Click("/EraseQuestion/Panel/Frame/No"));
        h.RunFrames(2);
        EXPECT_FALSE(h.Find("/EraseQuestion/Panel")->ActiveSelf());
    }
}
