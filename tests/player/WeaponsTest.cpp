/*
 * Drives the gun, the ammunition pickup and the bullet selector through small JSON scenes and
 * checks what a player would notice: bullets, label text, sounds and active objects. The gun and
 * pickup tests start from GunScene, change single values where a case needs it, and hand the
 * result to Gun, which loads it and lets it run before anything is pressed. Taps and frame runs
 * then advance time in chosen frame lengths, so the number of physics steps between two checks is
 * known. The selector tests use a bare Harness, since the stored choice must precede the load.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"
#include "player/AmmoCollector.h"
#include "player/BulletSelector.h"
#include "player/PlayerFixture.h"
#include "player/Weapons.h"
#include "progress/keys.h"

using namespace platform;
using namespace varnok;
using testing_support::Harness;

namespace {

constexpr float kStep = 0.02f;  // one physics step per frame

// A player with a gun of 20 bullets on the ground, its ammunition label, and an
// ammunition pickup five units to the right.
nlohmann::json GunScene(float shootTimer = 0.3f) {
    nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
        {"name": "Ground", "layer": "Ground", "position": [0, -1], "components": {"BoxCollider2D": {"size": [100, 1]}}},
        {"name": "Player", "tag": "Player", "position": [0, 0], "components": {
            "Rigidbody2D": {"freezeRotation": true},
            "BoxCollider2D": {"size": [1, 1]},
            "Weapons": {"shootTimer": 0.3, "ammoText": "Ammo", "shootPos": "Player/Muzzle", "bullet": "TestBullet",
                        "maxAmmo": 20, "shootSound": "Player/ShootSound"}},
         "children": [
            {"name": "Muzzle", "position": [0.6, 0.1]},
            {"name": "ShootSound", "components": {"AudioSource": {"clip": "sounds/shoot.wav"}}}]},
        {"name": "Ammo", "components": {"UiRect": {"size": [200, 60]}, "Text": {}}},
        {"name": "Pickup", "position": [5, 0], "components": {
            "SpriteRenderer": {"sprite": "varnok/idle0"},
            "BoxCollider2D": {"isTrigger": true, "size": [0.6, 0.6]},
            "AudioSource": {"clip": "sounds/ammo.wav"},
            "AmmoCollector": {"collider": "Pickup", "renderer": "Pickup", "ammoToAdd": 10}}}]})");
    // Replaces the 0.3 in the text above, so a case can pass 0 for a gun with no cool-down.
    playertest::Object(scene, "Player")["components"]["Weapons"]["shootTimer"] = shootTimer;
    return scene;
}

const char* kBullet = R"({"name": "Shot", "tag": "Bullet", "components": {
    "Rigidbody2D": {"gravityScale": 0}, "CircleCollider2D": {"radius": 0.1, "isTrigger": true}}})";

// Owns the harness and borrows the gun from its scene. A scene whose player has no Weapons can
// still be used, as long as the test leaves gun alone.
struct Gun {
    Harness h;
    Weapons* gun = nullptr;

    explicit Gun(const nlohmann::json& scene, const char* bullet = kBullet) {
        h.AddTemplate("TestBullet", bullet);
        h.Load(scene.dump());
        h.RunFrames(10, kStep);
        gun = h.Get<Weapons>("Player");
    }
    size_t Shots() const { return h.scene->FindAllWithTag("Bullet").size(); }
    std::string Label() const { return h.Get<ui::Text>("Ammo")->text; }
    int ShotSounds() { return playertest::Starts(h, "Player/ShootSound"); }
    // Each press takes two frames, the tap's own and the one after it. Presses and shots match
    // only with a cool-down of 0 and enough ammunition; at 0.3 s most presses would be ignored.
    void Fire(int presses) {
        for (int i = 0; i < presses; ++i) {
            playertest::TapButton(h, "Shoot", kStep);
            h.RunFrames(1, kStep);  // with no cool-down the gun is ready a frame later
        }
    }
};

}  // namespace

TEST(Weapons, OnePressFiresOnceHoweverManyStepsTheFrameHolds) {
    struct Case {
        float frame;
        int steps;
        float shootTimer;
    };
    // A frame of 0.04 s holds two steps of 0.02 s, and one of 0.1 s holds five. The cases with a
    // cool-down of 0 are the strict ones: there, only using up the press can stop a second bullet
    // in the later steps of the same frame.
    const Case cases[] = {{0.02f, 1, 0.3f}, {0.04f, 2, 0.3f}, {0.04f, 2, 0}, {0.1f, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << ", cool-down " << c.shootTimer);
        Gun g(GunScene(c.shootTimer));
        EXPECT_EQ(g.Label(), "20/20");
        playertest::TapButton(g.h, "Shoot", c.frame);
        EXPECT_EQ(g.h.scene->PhysicsStepsLastFrame(), c.steps);
        EXPECT_EQ(g.Shots(), 1u);
        EXPECT_EQ(g.gun->CurrentAmmo(), 19);
        EXPECT_EQ(g.Label(), "19/20");
        EXPECT_EQ(g.ShotSounds(), 1);
        // At 0.02 s a frame this is 0.6 s, twice the longest cool-down, so a press left over would
        // have fired by now.
        g.h.RunFrames(30, c.frame);
        EXPECT_EQ(g.Shots(), 1u);
    }
}

TEST(Weapons, PressInAFrameWithoutAPhysicsStepFiresInTheNextStep) {
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        Gun g(GunScene(0));
        g.h.scene->SetTimeScale(timeScale);
        g.h.RunFrames(1, 0.01f);  // half a step left over, so the next 0.01 s frame runs one
        g.h.RunFrames(1, 0.01f);
        // The two frames above used up a whole step, so this one only gathers 0.01 s. The press
        // has to be remembered until the next frame completes the step.
        playertest::TapButton(g.h, "Shoot", 0.01f);
        ASSERT_EQ(g.h.scene->PhysicsStepsLastFrame(), 0);
        EXPECT_EQ(g.Shots(), 0u);
        g.h.RunFrames(1, 0.01f);
        g.h.RunFrames(10, 0.01f);
        EXPECT_EQ(g.Shots(), timeScale > 0 ? 1u : 0u)
            << "fired once in the next step; nothing waits while paused";
    }
}

TEST(Weapons, PressDuringTheCoolDownIsIgnoredNotQueued) {
    Gun g(GunScene(0.3f));
    playertest::TapButton(g.h, "Shoot", kStep);
    g.h.RunFrames(5, kStep);
    playertest::TapButton(g.h, "Shoot", kStep);  // 0.12 s into the cool-down
    EXPECT_EQ(g.Shots(), 1u);
    // This ends 0.12 + 15 × 0.02 = 0.42 s after the first shot.
    g.h.RunFrames(15, kStep);  // the cool-down is over, and nothing was kept for later
    EXPECT_EQ(g.Shots(), 1u);
    EXPECT_EQ(g.gun->CurrentAmmo(), 19);
    playertest::TapButton(g.h, "Shoot", kStep);
    EXPECT_EQ(g.Shots(), 2u);
    EXPECT_EQ(g.ShotSounds(), 2);
}

TEST(Weapons, EmptyGunReadsZeroOfMaxAndStaysSilent) {
    Gun g(GunScene(0));
    g.Fire(20);
    EXPECT_EQ(g.gun->CurrentAmmo(), 0);
    EXPECT_EQ(g.Label(), "0/20");
    EXPECT_EQ(g.ShotSounds(), 20);
    // Later presses are compared with this count and not with 20, so the check does not depend on
    // how many earlier bullets are still in the scene.
    size_t shots = g.Shots();

    g.Fire(3);
    EXPECT_EQ(g.Shots(), shots);
    EXPECT_EQ(g.ShotSounds(), 20);
    EXPECT_EQ(g.gun->CurrentAmmo(), 0);
    // The label is written again in every physics step.
    g.h.Get<ui::Text>("Ammo")->text = "";
    g.h.RunFrames(1, kStep);
    EXPECT_EQ(g.Label(), "0/20");
}

TEST(Weapons, ShotFliesTheWayThePlayerFaces) {
    struct Case {
        const char* name;
        float playerScaleX;
        float bulletScaleX;
        float speedChange;  // SetMoveSpeed before the shot
        float velocityX;
        float cloneScaleX;
        float muzzleX;
    };
    // The expected speed is shootSpeed times the 0.02 s step: 900 × 0.02 = 18, and 1350 × 0.02 =
    // 27 after a change of 450. Facing left is a player scale of -1, which turns the velocity
    // round, moves the muzzle from 0.6 to -0.6 and flips the sign of the bullet's own x scale, so
    // 2 becomes -2.
    const Case cases[] = {
        {"facing right", 1, 1, 0, 18, 1, 0.6f},
        {"facing left", -1, 1, 0, -18, -1, -0.6f},
        {"facing left, wide bullet", -1, 2, 0, -18, -2, -0.6f},
        {"faster bullets", 1, 1, 450, 27, 1, 0.6f},
        {"faster bullets, facing left", -1, 1, 450, -27, -1, -0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json scene = GunScene();
        playertest::Object(scene, "Player")["scale"] = {c.playerScaleX, 1};
        nlohmann::json bullet = nlohmann::json::parse(kBullet);
        bullet["scale"] = {c.bulletScaleX, 3};
        Gun g(scene, bullet.dump().c_str());
        g.gun->SetMoveSpeed(c.speedChange);
        playertest::TapButton(g.h, "Shoot", kStep);
        std::vector<SceneObject*> shots = g.h.scene->FindAllWithTag("Bullet");
        ASSERT_EQ(shots.size(), 1u);
        SceneObject& shot = *shots[0];
        EXPECT_NEAR(shot.GetComponent<Rigidbody2D>()->Velocity().x, c.velocityX, 1e-3f);
        EXPECT_NEAR(shot.GetComponent<Rigidbody2D>()->Velocity().y, 0, 1e-5f);
        EXPECT_FLOAT_EQ(shot.GetTransform().LocalScale().x, c.cloneScaleX);
        EXPECT_FLOAT_EQ(shot.GetTransform().LocalScale().y, 3);
        // It started at the muzzle (and has flown one step since).
        EXPECT_NEAR(shot.GetTransform().Position().x, c.muzzleX + c.velocityX * kStep, 1e-3f);
        EXPECT_NEAR(shot.GetTransform().Position().y, 0.1f, 0.02f);
    }
}

// SetMoveSpeed adds to shootSpeed instead of replacing it, so overlapping boosts can end in any
// order: 900 + 450 + 100 - 450 = 1000.
TEST(Weapons, ShootSpeedBoostsAddAndSubtract) {
    Gun g(GunScene());
    g.gun->SetMoveSpeed(450);
    g.gun->SetMoveSpeed(100);
    g.gun->SetMoveSpeed(-450);  // the first boost ends; the second stays
    EXPECT_FLOAT_EQ(g.gun->shootSpeed, 1000);
}

TEST(AmmoCollector, PickupFillsUpToTheCapAndGoesWhenItsSoundEnds) {
    struct Case {
        int shotsBefore;
        int ammoToAdd;
        int ammoAfter;
    };
    // The result is what is left plus what is picked up, cut at 20: 15 + 15 gives 20, 10 + 5 gives
    // 15, and 17 + 3 lands exactly on the cap. The case with no shots shows that a full gun still
    // uses up the pickup.
    const Case cases[] = {{5, 15, 20}, {0, 5, 20}, {10, 5, 15}, {3, 3, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.shotsBefore << " fired, " << c.ammoToAdd << " picked up");
        nlohmann::json scene = GunScene(0);
        playertest::Object(scene, "Pickup")["components"]["AmmoCollector"]["ammoToAdd"] =
            c.ammoToAdd;
        Gun g(scene);
        g.Fire(c.shotsBefore);
        ASSERT_EQ(g.gun->CurrentAmmo(), 20 - c.shotsBefore);

        // The player is put straight on the pickup, and the physics steps of the next two frames
        // have to notice the contact.
        g.h.Find("Player")->GetTransform().SetPosition({5, 0});
        g.h.RunFrames(2, kStep);
        ASSERT_NE(g.h.Find("Pickup"), nullptr);
        EXPECT_EQ(g.gun->CurrentAmmo(), c.ammoAfter);
        EXPECT_EQ(g.Label(), std::to_string(c.ammoAfter) + "/20");
        EXPECT_EQ(playertest::Starts(g.h, "Pickup"), 1);
        EXPECT_FALSE(g.h.Get<SpriteRenderer>("Pickup")->Enabled());
        EXPECT_FALSE(g.h.Get<BoxCollider2D>("Pickup")->Enabled());

        // Invisible and untouchable while the sound plays, then removed.
        float length = g.h.Get<AudioSource>("Pickup")->ClipLength();
        ASSERT_GT(length, 0.1f);
        // Up to 0.04 s of the sound has already played in the two frames above, so this stops
        // about 0.04 s before its end. The 0.12 s below then carry the time past it.
        g.h.RunSeconds(length - 0.08f, kStep);
        ASSERT_NE(g.h.Find("Pickup"), nullptr);
        // The player is still standing there, so the case that ends at 15 would show a second
        // collection.
        EXPECT_EQ(g.gun->CurrentAmmo(), c.ammoAfter);
        g.h.RunSeconds(0.12f, kStep);
        EXPECT_EQ(g.h.Find("Pickup"), nullptr);
        EXPECT_EQ(playertest::Starts(g.h, "Player/ShootSound"), c.shotsBefore);
    }
}

TEST(AmmoCollector, OnlyAPlayerWithAGunCollects) {
    struct Case {
        const char* name;
        const char* tag;
        bool gun;
        int sounds;
    };
    // Tag and component are varied separately. A player without Weapons sets off the sound but
    // leaves the pickup in place; an object with Weapons and another tag does not even do that.
    const Case cases[] = {{"player without a gun", "Player", false, 1},
                          {"not the player", "Untagged", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json scene = GunScene();
        nlohmann::json& player = playertest::Object(scene, "Player");
        player["tag"] = c.tag;
        if (!c.gun) player["components"].erase("Weapons");
        Gun g(scene);
        g.h.Find("Player")->GetTransform().SetPosition({5, 0});
        // These 100 frames on the pickup give the gunless player a single sound, so the first
        // contact counts and not the time spent there.
        g.h.RunSeconds(2, kStep);
        EXPECT_EQ(playertest::Starts(g.h, "Pickup"), c.sounds);
        ASSERT_NE(g.h.Find("Pickup"), nullptr);
        EXPECT_TRUE(g.h.Get<SpriteRenderer>("Pickup")->Enabled());
        EXPECT_TRUE(g.h.Get<BoxCollider2D>("Pickup")->Enabled());
        if (c.gun) {
            EXPECT_EQ(g.gun->CurrentAmmo(), 20);
        }
    }
}

TEST(BulletSelector, ArmsExactlyTheStoredEntry) {
    struct Case {
        std::optional<int> stored;
        int active;
        bool logged;
    };
    // A stored index the list no longer holds arms the first entry.
    const Case cases[] = {{std::nullopt, 0, false},
                          {0, 0, false},
                          {1, 1, false},
                          {2, 2, false},
                          {3, 0, true},
                          {-1, 0, true},
                          {1000, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        Harness h;
        // An absent key is a different case from a stored 0, though both arm the first entry
        // without a log line.
        if (c.stored) h.store.SetInt(keys::SelectedBullet, *c.stored);
        // Basic starts off and the other two on, so arming the first entry means switching one
        // object on and two off.
        h.Load(R"({"objects": [
            {"name": "Basic", "active": false}, {"name": "Fire"}, {"name": "Ice"},
            {"name": "Selector", "components": {"BulletSelector": {"bullets": ["Basic", "Fire", "Ice"]}}}]})");
        h.RunFrames(1);
        const char* names[] = {"Basic", "Fire", "Ice"};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(h.Find(names[i])->ActiveSelf(), i == c.active) << names[i];
        // For 3, -1 and 1000 the component's own index goes back to 0 as well, so it agrees with
        // the object that is active.
        EXPECT_EQ(h.Get<BulletSelector>("Selector")->currentBulletIndex, c.active);
        EXPECT_EQ(h.log.Contains("SelectedBullet"), c.logged);
    }
}

TEST(BulletSelector, EmptyListArmsNothingAndDoesNotFail) {
    Harness h;
    h.store.SetInt(keys::SelectedBullet, 2);
    h.Load(
        R"({"objects": [{"name": "Selector", "components": {"BulletSelector": {"bullets": []}}}]})");
    h.RunFrames(2);
    // With no entries there is no first one to fall back to, so the stored 2 stays as it was read.
    EXPECT_EQ(h.Get<BulletSelector>("Selector")->currentBulletIndex, 2);
}
