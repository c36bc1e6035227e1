/*
 * Checks hearts, the hit flash and plain object health by loading small scenes and stepping
 * frames. The HeartSystem tests share HeartScene, which builds the scene JSON, and Game, which
 * loads it and reads the label, panels, animator and sounds. They hurt the player, step time, and
 * compare the visible state with the death count, which is held both in a static copy and in the
 * settings store. Some effects are expected inside the call and others only after a frame, so
 * where RunFrames stands between a hit and its check is part of what is tested.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "player/HeartSystem.h"
#include "player/PlayerFixture.h"
#include "player/PlayerHealth.h"
#include "progress/DeathCounter.h"
#include "progress/keys.h"

using namespace platform;
using namespace varnok;
using testing_support::Harness;

namespace {

// A player with hearts standing on the ground at x = 7, its hearts label and the
// panels the death hides and shows.
nlohmann::json HeartScene(int maxHealth = 5, float deathTimer = 1.3f) {
    // The ground is centred at y = -1 and one unit high, so its top is at -0.5, just where the
    // bottom of the one-unit player at y = 0 is. The player starts at rest instead of falling.
    nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
        {"name": "Ground", "layer": "Ground", "position": [0, -1], "components": {"BoxCollider2D": {"size": [40, 1]}}},
        {"name": "Player", "tag": "Player", "position": [7, 0], "components": {
            "Rigidbody2D": {"freezeRotation": true},
            "BoxCollider2D": {"size": [1, 1]},
            "SpriteRenderer": {"sprite": "varnok/idle0"},
            "Animator": {"controller": "Varnok"},
            "HeartSystem": {"maxHealth": 5, "gameOver": "GameOver", "pauseButton": "PauseButton",
                            "pauseMenu": "PauseMenu", "UiController": "UiController",
                            "healthText": "Hearts", "deathSound": "Player/DeathSound"}},
         "children": [{"name": "DeathSound", "components": {"AudioSource": {"clip": "sounds/death.wav"}}}]},
        {"name": "Hearts", "components": {"UiRect": {"size": [200, 60]}, "Text": {}}},
        {"name": "GameOver", "active": false},
        {"name": "PauseButton"},
        {"name": "PauseMenu"},
        {"name": "UiController"}]})");
    // Taken by reference so that the two writes land in scene itself; maxHealth replaces the 5 in
    // the text, and deathTimer is added.
    nlohmann::json& hearts = playertest::Object(scene, "Player")["components"]["HeartSystem"];
    hearts["maxHealth"] = maxHealth;
    hearts["deathTimer"] = deathTimer;
    return scene;
}

struct Game {
    Harness h;
    // Both pointers belong to the loaded Player and are good only while h keeps that object.
    HeartSystem* hearts = nullptr;
    Animator* anim = nullptr;

    explicit Game(const nlohmann::json& scene) {
        h.Load(scene.dump());
        h.RunFrames(2);
        hearts = h.Get<HeartSystem>("Player");
        anim = h.Get<Animator>("Player");
    }
    std::string Label() const { return h.Get<ui::Text>("Hearts")->text; }
    bool Shown(const char* name) const { return h.Find(name)->ActiveSelf(); }
    int DeathSounds() { return playertest::Starts(h, "Player/DeathSound"); }
    // Real seconds until the game-over panel shows (nullopt within the limit).
    std::optional<float> SecondsUntilGameOver(float limit) {
        // The panel is looked at before each step, so one already showing gives 0 and one that
        // appears after three frames gives 3/60.
        for (float t = 0; t < limit; t += 1.0f / 60) {
            if (Shown("GameOver")) return t;
            h.RunFrames(1);
        }
        return std::nullopt;
    }
};

}  // namespace

TEST(HeartSystem, HitBeyondTheLastHeartCountsOneDeath) {
    // The copy, not the stored value, is what the death count goes on from.
    struct Case {
        const char* name;
        int copyBefore;
        std::optional<int> storedBefore;
        int deaths;
    };
    // In the second row the copy is 4 and the store holds 9: the death makes 5 from the copy and
    // writes 5 over the 9, where counting from the store would give 10.
    const Case cases[] = {{"first death of a fresh game", 0, std::nullopt, 1},
                          {"copy behind the store", 4, 9, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g(HeartScene(3));
        // Set after the game is built, so the test starts from this value whatever loading did to
        // the copy.
        DeathCounter::numberOfDeaths = c.copyBefore;
        if (c.storedBefore) g.h.store.SetInt(keys::NumberOfDeaths, *c.storedBefore);
        EXPECT_EQ(g.Label(), "x 3");

        g.hearts->TakeDamage(2);
        EXPECT_TRUE(g.anim->GetBool("isHit"));
        g.h.RunFrames(1);
        EXPECT_EQ(g.Label(), "x 1");
        EXPECT_EQ(g.DeathSounds(), 0);

        // Hearts are not held at zero: 3 - 2 - 2 = -1, and the label shows it. Label, count, store
        // and sound are checked before another frame runs, so they must change within the call;
        // the death pose is given one frame.
        g.hearts->TakeDamage(2);
        EXPECT_EQ(g.Label(), "x -1");
        EXPECT_EQ(DeathCounter::numberOfDeaths, c.deaths);
        // The fallback of -100 matches no expected count, so a value that was never stored fails
        // here.
        EXPECT_EQ(g.h.store.GetInt(keys::NumberOfDeaths, -100), c.deaths);
        EXPECT_EQ(g.DeathSounds(), 1);
        g.h.RunFrames(1);
        EXPECT_TRUE(g.anim->GetBool("isDeath"));

        // A dead player cannot be hurt again.
        g.anim->ResetTrigger("isHit");
        // The trigger was cleared just above, so finding isHit set afterwards would mean that one
        // of these hits was taken.
        g.hearts->TakeDamage(1);
        g.hearts->TakeDamage(5);
        EXPECT_FALSE(g.anim->GetBool("isHit"));
        g.h.RunFrames(1);
        EXPECT_EQ(g.Label(), "x -1");
        EXPECT_EQ(DeathCounter::numberOfDeaths, c.deaths);
        EXPECT_EQ(g.h.store.GetInt(keys::NumberOfDeaths, -100), c.deaths);
        EXPECT_EQ(g.DeathSounds(), 1);
    }
}

TEST(HeartSystem, LifeFillsEveryHeartFromAnyCountOfOneOrMore) {
    struct Case {
        int damage;
        int powerup;
        int hearts;
    };
    // The expected hearts follow from 5 - damage + powerup: a sum of 1 or more becomes the full 5,
    // and a lower sum stays as it is. Damage 6 with a pickup of 3 gives -1 + 3 = 2, hence 5.
    const Case cases[] = {
        {4, 1, 5},   // one heart left: a pickup of 1 gives all five
        {1, 1, 5},   // already near full
        {2, 0, 5},   // even a pickup of 0 refills when a heart is left
        {5, 1, 5},   // at 0 the sum reaches 1
        {6, 1, 0},   // at -1 a pickup of 1 only reaches 0
        {6, 3, 5},   // at -1 a bigger pickup reaches 2, then refills
        {3, -2, 0},  // a negative amount that brings 2 hearts to 0 stays at 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "damage " << c.damage << ", pickup " << c.powerup);
        Game g(HeartScene(5));
        g.hearts->TakeDamage(c.damage);
        // No frame runs between hit and pickup, so the pickup must work at once, also after a hit
        // that has already killed the player.
        g.hearts->Life(c.powerup);
        EXPECT_EQ(g.hearts->CurrentHealth(), c.hearts);
        EXPECT_EQ(g.Label(), "x " + std::to_string(c.hearts));
    }
}

TEST(HeartSystem, GameOverPanelComesDeathTimerGameSecondsAfterTheDeath) {
    struct Case {
        const char* name;
        float deathTimer;
        float pausedSeconds;  // time scale 0 for this long, half a second into the wait
        bool healDuringWait;
    };
    const Case cases[] = {
        {"default delay", 1.3f, 0, false},
        {"a short delay", 0.5f, 0, false},
        {"paused while dying", 1.3f, 1.0f, false},
        {"a heart pickup does not stop it", 1.3f, 0, true},
    };
    constexpr float kFrame = 1.0f / 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g(HeartScene(5, c.deathTimer));
        UiSystem& ui = *g.h.engine->GetServices().ui;
        // Hidden first, so that the check at the end proves the game over brings the cursor back.
        ui.SetCursorVisible(false);
        g.hearts->TakeDamage(5);
        g.h.RunFrames(1);  // the dying starts: controls hidden, death pose
        EXPECT_FALSE(g.Shown("UiController"));
        EXPECT_FALSE(g.Shown("PauseButton"));
        EXPECT_TRUE(g.anim->GetBool("isDeath"));

        // The frame already run counts towards the wait, since SecondsUntilGameOver starts again
        // from 0.
        float elapsed = kFrame;
        // This brings the hearts from 0 to 1 and so to full, yet the panel must still come and the
        // death count must stay 1.
        if (c.healDuringWait) g.hearts->Life(1);
        if (c.pausedSeconds > 0) {
            g.h.RunFrames(30);
            g.h.scene->SetTimeScale(0);
            g.h.RunSeconds(c.pausedSeconds);
            EXPECT_FALSE(g.Shown("GameOver"));
            g.h.scene->SetTimeScale(1);
            // In the paused case 1/60 + 0.5 + 1.0, about 1.52 s, has gone by here. The panel is
            // due at 1.3 + 1.0 = 2.3 s, so about 0.78 s remain. Were the delay to run on through
            // the pause, the panel would already have shown before the time scale was restored.
            elapsed += 30 * kFrame + c.pausedSeconds;
        }
        std::optional<float> rest = g.SecondsUntilGameOver(5);
        ASSERT_TRUE(rest.has_value());
        EXPECT_NEAR(elapsed + *rest, c.deathTimer + c.pausedSeconds, 2.5f * kFrame);
        EXPECT_EQ(g.h.scene->TimeScale(), 0);
        EXPECT_FALSE(g.Shown("PauseMenu"));
        EXPECT_TRUE(ui.CursorVisible());
        EXPECT_EQ(DeathCounter::numberOfDeaths, 1);
    }
}

TEST(HeartSystem, RespawnResumesOnTheSpotAndTheNextDeathCountsAgain) {
    Game g(HeartScene(3));
    g.h.RunFrames(20);
    // Taken after 20 frames, so the player has settled and any later difference comes from the
    // death or the respawn.
    Vec2 spot = g.h.Find("Player")->GetTransform().Position();
    g.hearts->TakeDamage(3);
    ASSERT_TRUE(g.SecondsUntilGameOver(3).has_value());
    g.h.RunFrames(30);  // game over, time stopped

    // Everything up to the label is checked before the next frame, so Respawn itself must restart
    // time, restore the panels and refill the hearts.
    g.hearts->Respawn();
    EXPECT_FALSE(g.Shown("GameOver"));
    EXPECT_FALSE(g.anim->GetBool("isDeath"));
    EXPECT_EQ(g.h.scene->TimeScale(), 1);
    EXPECT_TRUE(g.Shown("PauseButton"));
    EXPECT_TRUE(g.Shown("UiController"));
    EXPECT_EQ(g.Label(), "x 3");
    g.h.RunFrames(30);
    Vec2 now = g.h.Find("Player")->GetTransform().Position();
    EXPECT_NEAR(now.x, spot.x, 1e-3f);
    EXPECT_NEAR(now.y, spot.y, 1e-3f);
    EXPECT_EQ(g.anim->CurrentStateName(), "Idle");

    // Ends at exactly zero this time, 3 - 1 - 2 = 0, which must count as a death just as going
    // below zero does.
    g.hearts->TakeDamage(1);
    EXPECT_EQ(g.Label(), "x 2");
    g.hearts->TakeDamage(2);
    EXPECT_EQ(DeathCounter::numberOfDeaths, 2);
    EXPECT_EQ(g.h.store.GetInt(keys::NumberOfDeaths), 2);
    EXPECT_EQ(g.DeathSounds(), 2);
    std::optional<float> again = g.SecondsUntilGameOver(3);
    ASSERT_TRUE(again.has_value());
    // No frame has run since the killing hit, so the one in which the dying starts is added to the
    // delay of 1.3 s.
    EXPECT_NEAR(*again, 1.3f + 1.0f / 60, 2.5f / 60);
}

TEST(HeartSystem, InstanceIsTheLastCreated) {
    Harness h;
    h.Load(R"({"objects": [{"name": "A", "components": {"HeartSystem": {"maxHealth": 2}}},
                           {"name": "B", "components": {"HeartSystem": {"maxHealth": 4}}}]})");
    ASSERT_TRUE(HeartSystem::instance);
    EXPECT_EQ(&HeartSystem::instance->Object(), h.Find("B"));
    // No label, no panels: the hearts still count.
    HeartSystem::instance->TakeDamage(1);
    // The two maximums differ so that the result tells them apart: B gives 4 - 1 = 3, where A
    // would give 2 - 1 = 1.
    EXPECT_EQ(HeartSystem::instance->CurrentHealth(), 3);
}

namespace {

// A sprite with the hit flash and two bullets waiting off to the side.
const char* kFlashScene = R"({"objects": [
    {"name": "Target", "components": {"SpriteRenderer": {"sprite": "varnok/idle0"},
                                      "BoxCollider2D": {"isTrigger": true, "size": [1, 1]}, "TakeDamage": {}}},
    {"name": "First", "tag": "Bullet", "position": [10, 0], "components": {
        "Rigidbody2D": {"gravityScale": 0}, "CircleCollider2D": {"radius": 0.1, "isTrigger": true}}},
    {"name": "Second", "tag": "Bullet", "position": [20, 0], "components": {
        "Rigidbody2D": {"gravityScale": 0}, "CircleCollider2D": {"radius": 0.1, "isTrigger": true}}}]})";

}  // namespace

TEST(TakeDamage, OverlappingFlashesEndAtTheFirstEnd) {
    struct Case {
        const char* name;
        const char* tag;
        bool pauseAfterHits;
        bool flashes;
    };
    const Case cases[] = {
        {"two bullets", "Bullet", false, true},
        {"two bullets, then paused", "Bullet", true, true},
        {"not bullets", "Untagged", false, false},
    };
    constexpr float kFrame = 0.01f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.Load(kFlashScene);
        h.Find("First")->tag = c.tag;
        h.Find("Second")->tag = c.tag;
        h.RunFrames(2, kFrame);
        auto* sprite = h.Get<SpriteRenderer>("Target");
        ASSERT_EQ(sprite->material, Material::Normal);

        // The bullets wait 10 and 20 units off, clear of the one-unit trigger at the origin, so
        // moving one there is what starts its overlap.
        h.Find("First")->GetTransform().SetPosition({0, 0});
        // A time of -1 means not seen yet. The 40 frames cover 0.4 s, well past the end of the
        // second flash.
        float t = 0, flashAt = -1, normalAt = -1;
        bool secondSent = false;
        for (int i = 0; i < 40; ++i) {
            h.RunFrames(1, kFrame);
            t += kFrame;
            bool flash = sprite->material == Material::Flash;
            if (flash && flashAt < 0) flashAt = t;
            if (!flash && flashAt >= 0 && normalAt < 0) normalAt = t;
            // The second bullet follows 0.05 s into the first flash. The small margin absorbs the
            // rounding error of adding 0.01 over and over, which could otherwise delay it by a
            // frame. If no flash starts, the second bullet is never sent.
            if (flashAt >= 0 && !secondSent && t >= flashAt + 0.05f - 1e-4f) {
                h.Find("Second")->GetTransform().SetPosition({0, 0.05f});
                secondSent = true;
            }
            // Time stops 0.07 s into the flash, before its end at 0.09 s, so the paused case
            // passes only if the flash ends without game time.
            if (c.pauseAfterHits && secondSent && t >= flashAt + 0.07f) h.scene->SetTimeScale(0);
        }
        if (!c.flashes) {
            EXPECT_LT(flashAt, 0);
            EXPECT_FALSE(h.log.Contains("Enemy Hit"));
            continue;
        }
        ASSERT_GE(flashAt, 0);
        ASSERT_GE(normalAt, 0);
        // Were the second hit to extend the flash, it would end near 0.05 + 0.09 = 0.14 s, far
        // outside this tolerance.
        EXPECT_NEAR(normalAt - flashAt, 0.09f, 0.015f);
        EXPECT_EQ(sprite->material, Material::Normal);  // the later flash does not put it back
        EXPECT_TRUE(h.log.Contains("Enemy Hit"));
    }
}

TEST(PlayerHealth, DiesAtZeroLeavingItsEffect) {
    struct Case {
        float damage;
        bool dies;
    };
    // From a health of 10, 4 leaves 6, 10 reaches exactly zero, which already kills, and 25 goes
    // past it.
    const Case cases[] = {{4, false}, {10, true}, {25, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        Harness h;
        h.AddTemplate("Puff", R"({"name": "Puff"})");
        h.Load(R"({"objects": [{"name": "Crate", "position": [3, 2],
                               "components": {"PlayerHealth": {"startHealth": 10, "diePEffect": "Puff"}}}]})");
        h.RunFrames(1);
        h.Get<PlayerHealth>("Crate")->TakeDamage(c.damage);
        // The object is removed at the end of a frame, so one has to run before its absence can be
        // checked.
        h.RunFrames(1);
        EXPECT_EQ(h.Find("Crate") == nullptr, c.dies);
        SceneObject* puff = h.scene->Find("Puff");
        EXPECT_EQ(puff != nullptr, c.dies);
        if (puff) {
            // The crate stands away from the origin, so these values show that the effect appears
            // where the object was.
            EXPECT_FLOAT_EQ(puff->GetTransform().Position().x, 3);
            EXPECT_FLOAT_EQ(puff->GetTransform().Position().y, 2);
        }
    }
}

// The object goes at the end of the frame: a second killing hit before then (two
// bullets in one step) must not leave a second death effect.
TEST(PlayerHealth, ASecondKillingHitInTheSameFrameLeavesOneEffect) {
    Harness h;
    h.AddTemplate("Puff", R"({"name": "Puff"})");
    h.Load(
        R"({"objects": [{"name": "Crate", "components": {"PlayerHealth": {"startHealth": 10, "diePEffect": "Puff"}}}]})");
    h.RunFrames(1);
    h.Get<PlayerHealth>("Crate")->TakeDamage(10);
    // No frame has run since the first hit, so the crate is still there to be found and hit again.
    h.Get<PlayerHealth>("Crate")->TakeDamage(10);
    h.RunFrames(1);
    int puffs = 0;
    // Visits the whole scene because a lookup by name gives one object and could not reveal a
    // second effect.
    h.scene->ForEachObject([&](SceneObject& o) { puffs += o.name == "Puff"; });
    EXPECT_EQ(puffs, 1);
}
