/*
 * Drives scenes built from JSON through a Harness and checks what a touch does to coins, hearts,
 * one-shot effects and timed boosts. The pickup and an inactive toucher share the origin, so a
 * test loads the scene, runs two frames to settle, switches the toucher on and then reads values,
 * renderers, colliders and sound starts. The coin total is checked in two places, the store and
 * the static CoinManager::numberOfCoins, while speed is read through the static
 * PlayerStats::instance. Table-driven tests build a new Harness for each case, and times are game
 * seconds advanced in fixed steps.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "player/HeartSystem.h"
#include "player/PlayerFixture.h"
#include "player/PlayerMovement.h"
#include "player/PlayerStats.h"
#include "player/Weapons.h"
#include "progress/CoinManager.h"
#include "progress/keys.h"
#include "support/TempDir.h"

using namespace platform;
using namespace varnok;
using testing_support::Harness;

namespace {

constexpr float kStep = 0.02f;  // one physics step per frame

// A pickup at the origin and, switched off on top of it, a toucher with a body:
// switching the toucher on is the touch. The coin counter loads the purse copy.
nlohmann::json PickupScene(const nlohmann::json& pickup, const nlohmann::json& toucherComponents,
                           const std::string& tag = "Player") {
    // With gravityScale 0 the toucher does not fall away from the pickup in tests that run for
    // several seconds. The speed of 5 is the base value that the speed tests compare against.
    nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
        {"name": "Stats", "components": {"PlayerStats": {"speed": 5}}},
        {"name": "Purse", "components": {"UiRect": {"size": [100, 40]}, "Text": {}, "CoinManager": {}}},
        {"name": "Toucher", "active": false, "components": {
            "Rigidbody2D": {"gravityScale": 0}, "BoxCollider2D": {"size": [1, 1]}}}]})");
    // This reference points into the objects array, and the push_back below may reallocate that
    // array, so all edits to the toucher have to come first.
    nlohmann::json& toucher = playertest::Object(scene, "Toucher");
    toucher["tag"] = tag;
    // Merged key by key: a component named here replaces the one of the same name, the others
    // stay, and an empty object changes nothing.
    toucher["components"].update(toucherComponents);
    // Copied because the parameter is const. The name is then set to "Pickup" whatever the caller
    // passed, and the paths inside the pickups and the Find calls in the tests depend on it.
    nlohmann::json p = pickup;
    p["name"] = "Pickup";
    scene["objects"].push_back(p);
    return scene;
}

// The trigger circle of radius 0.3 lies wholly inside the toucher's 1 by 1 box, so the two overlap
// as soon as the toucher is active.
const char* kCoin = R"({"components": {
    "SpriteRenderer": {"sprite": "pickups/coin0"}, "CircleCollider2D": {"isTrigger": true, "radius": 0.3},
    "AudioSource": {"clip": "sounds/coin.wav"}, "Coin": {"collider": "Pickup", "renderer": "Pickup"}}})";

// Needs a loaded scene whose toucher is still inactive. With the default single frame, the checks
// that follow see the state straight after the step that handles the touch.
void TouchPickup(Harness& h, int frames = 1) {
    h.Find("Toucher")->SetActive(true);
    h.RunFrames(frames, kStep);
}

}  // namespace

TEST(Coin, OnlyThePlayerCollectsOneCoinThatGoesWhenItsSoundEnds) {
    struct Case {
        const char* tag;
        bool collected;
    };
    for (const Case& c : {Case{"Player", true}, Case{"Enemy", false}}) {
        SCOPED_TRACE(c.tag);
        Harness h;
        // Seeded before Load so that the counter starts from 4: a player's touch must then give 5,
        // and an enemy's must leave 4.
        h.store.SetInt(keys::NumberOfCoins, 4);
        h.Load(PickupScene(nlohmann::json::parse(kCoin), nlohmann::json::object(), c.tag).dump());
        h.RunFrames(2, kStep);
        TouchPickup(h);
        EXPECT_EQ(h.store.GetInt(keys::NumberOfCoins), c.collected ? 5 : 4);
        EXPECT_EQ(CoinManager::numberOfCoins, c.collected ? 5 : 4);
        ASSERT_NE(h.Find("Pickup"), nullptr);
        EXPECT_EQ(h.Get<SpriteRenderer>("Pickup")->Enabled(), !c.collected) << "hidden at once";
        EXPECT_EQ(h.Get<CircleCollider2D>("Pickup")->Enabled(), !c.collected);
        EXPECT_EQ(playertest::Starts(h, "Pickup"), c.collected ? 1 : 0);

        // The two runs below straddle the end of the clip: the first stops 0.06 s short of its
        // length and the second goes about 0.04 s past it. The assertion keeps length - 0.06
        // positive.
        float length = h.Get<AudioSource>("Pickup")->ClipLength();
        ASSERT_GT(length, 0.1f);
        h.RunSeconds(length - 0.06f, kStep);
        ASSERT_NE(h.Find("Pickup"), nullptr) << "kept while its sound plays";
        h.RunSeconds(0.1f, kStep);
        // For the enemy the pickup must still be there, since no sound was started and nothing was
        // collected.
        EXPECT_EQ(h.Find("Pickup") == nullptr, c.collected);
        EXPECT_EQ(h.store.GetInt(keys::NumberOfCoins), c.collected ? 5 : 4) << "exactly one coin";
    }
}

TEST(HeartPowerUp, AnyHeartTakenWithHeartsLeftFillsThemAll) {
    struct Case {
        int healthBefore;
        int amount;
        int healthAfter;
    };
    // The amount carried by the heart does not limit the gain: 1 taken with 1 left gives 5, not 2,
    // and 3 taken with 2 left gives 5 as well.
    for (const Case& c : {Case{1, 1, 5}, Case{4, 1, 5}, Case{2, 3, 5}}) {
        SCOPED_TRACE(testing::Message() << c.amount << " taken with " << c.healthBefore);
        Harness h;
        nlohmann::json heart = nlohmann::json::parse(R"({"components": {
            "SpriteRenderer": {"sprite": "pickups/heart"}, "CircleCollider2D": {"isTrigger": true},
            "AudioSource": {"clip": "sounds/heart.wav"}, "HeartPowerUp": {"collider": "Pickup", "renderer": "Pickup"}}})");
        heart["components"]["HeartPowerUp"]["health"] = c.amount;
        h.Load(PickupScene(heart, nlohmann::json::parse(R"({"HeartSystem": {"maxHealth": 5}})"))
                   .dump());
        h.RunFrames(2, kStep);
        HeartSystem* hearts = h.Find("Toucher")->GetComponent<HeartSystem>();
        hearts->TakeDamage(5 - c.healthBefore);
        TouchPickup(h);
        EXPECT_EQ(hearts->CurrentHealth(), c.healthAfter);
        EXPECT_FALSE(h.Get<SpriteRenderer>("Pickup")->Enabled());
    }
}

TEST(PowerUp, TheEffectAppliesInTheFrameOfTheTouchAndThePickupGoesAtItsEnd) {
    Harness h;
    nlohmann::json potion = nlohmann::json::parse(R"({"components": {
        "CircleCollider2D": {"isTrigger": true}, "PowerUp": {"powerupEffect": "HealthBuff"}}})");
    h.Load(
        PickupScene(potion, nlohmann::json::parse(R"({"HeartSystem": {"maxHealth": 3}})")).dump());
    h.RunFrames(2, kStep);
    HeartSystem* hearts = h.Find("Toucher")->GetComponent<HeartSystem>();
    // Activated by hand, because TouchPickup would also run the frame and leave no moment to deal
    // the damage. Dealing it here puts the hearts at 3 - 2 = 1 just before the touch is handled.
    h.Find("Toucher")->SetActive(true);
    hearts->TakeDamage(2);
    ASSERT_EQ(hearts->CurrentHealth(), 1);

    // The touch marks the pickup for removal before the effect runs; the effect
    // still fills the hearts in that same frame.
    h.RunFrames(1, kStep);
    EXPECT_EQ(hearts->CurrentHealth(), 3);
    // Unlike the coin, this pickup has no sound to outlast, so a single frame is enough for it to
    // go.
    EXPECT_EQ(h.Find("Pickup"), nullptr) << "removed at the end of the frame of the touch";
}

TEST(PowerUpEffect, ABrokenEffectAssetIsALoadErrorNamingItsFile) {
    struct Case {
        const char* asset;  // null: no file
        const char* error;
    };
    // Four ways to fail: no file, an unknown type, a value of the wrong kind and a key the type
    // does not have. Apart from the first, each message also carries the JSON path of the faulty
    // entry.
    const Case cases[] = {
        {nullptr, "data/Missing.json: cannot open"},
        {R"({"type": "Nonsense"})",
         "data/Missing.json: /type: expected the name of a data asset type"},
        {R"({"type": "HealthBuff", "amount": "two"})", "data/Missing.json: /amount: expected"},
        {R"({"type": "HealthBuff", "amout": 1})",
         "data/Missing.json: /amout: HealthBuff has no field \"amout\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Declared before the Harness, so it is destroyed after it and the directory outlives
        // everything that may read from it.
        testing_support::TempDir assets;
        std::filesystem::create_directories(assets.path / "data");
        if (c.asset) assets.WriteFile("data/Missing.json", c.asset);
        // The variable is set only while the Harness is constructed. TryLoad runs after it has
        // been unset, so the path has to be taken up during construction.
        setenv("VARNOK_ASSETS", assets.path.string().c_str(), 1);
        Harness h;
        unsetenv("VARNOK_ASSETS");
        std::string error = h.TryLoad(R"({"objects": [{"name": "Potion", "components": {
            "PowerUp": {"powerupEffect": "Missing"}}}]})");
        // The error must point both ways: to the component field in the scene that names the
        // asset, and to the place inside the asset file.
        EXPECT_NE(error.find("/objects/0/components/PowerUp/powerupEffect"), std::string::npos)
            << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

namespace {

// The toucher's value that each timed power-up raises.
float Raised(Harness& h, const std::string& type) {
    SceneObject* t = h.Find("Toucher");
    if (type == "ShootSpeedPowerUp") return t->GetComponent<Weapons>()->shootSpeed;
    if (type == "jumpBoostPowerup")
        return static_cast<float>(t->GetComponent<PlayerMovement>()->extraJumpsValue);
    // Every other type name ends up here, so a new power-up that raises something besides speed
    // needs its own branch above.
    return PlayerStats::instance.Get()->speed;
}

// The name is used only to build the path to the art and is not written into the object. It must
// match the name the object finally gets, which PickupScene sets to "Pickup".
nlohmann::json TimedPowerUp(const std::string& type, const std::string& name = "Pickup") {
    nlohmann::json p = nlohmann::json::parse(R"({"components": {
        "CircleCollider2D": {"isTrigger": true, "radius": 0.3}, "AudioSource": {"clip": "sounds/powerup.wav"}},
        "children": [{"name": "Art", "components": {"SpriteRenderer": {"sprite": "pickups/gem_speed"}}}]})");
    // Only the art path is set, so the size and length of the boost tested below are the
    // component's defaults.
    p["components"][type] = {{"artToDisable", name + "/Art"}};
    return p;
}

// Carries both components that the timed power-ups look for, so one toucher serves all three
// types.
const char* kMover = R"({"PlayerMovement": {}, "Weapons": {"maxAmmo": 1}})";

}  // namespace

TEST(TimedPowerUps, EachRaisesItsValueForThreeGameSecondsThenTakesItBack) {
    struct Case {
        const char* type;
        float before, during;
    };
    // The boosts are +10 on the scene's speed of 5, +2 on no extra jumps, and +10 on a shootSpeed
    // of 900.
    const Case cases[] = {
        {"SpeedPowerup", 5, 15}, {"jumpBoostPowerup", 0, 2}, {"ShootSpeedPowerUp", 900, 910}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Harness h;
        h.Load(PickupScene(TimedPowerUp(c.type), nlohmann::json::parse(kMover)).dump());
        h.RunFrames(2, kStep);
        ASSERT_EQ(Raised(h, c.type), c.before);
        TouchPickup(h);
        EXPECT_EQ(Raised(h, c.type), c.during);
        EXPECT_FALSE(h.Find("Pickup/Art")->ActiveSelf()) << "the art hides";
        EXPECT_FALSE(h.Get<CircleCollider2D>("Pickup")->Enabled());
        EXPECT_EQ(playertest::Starts(h, "Pickup"), 1);

        // Paused, the wait stands still however long the pause lasts.
        h.RunSeconds(1, kStep);
        h.scene->SetTimeScale(0);
        h.RunSeconds(5, kStep);
        EXPECT_EQ(Raised(h, c.type), c.during);
        h.scene->SetTimeScale(1);
        // Game time since the touch is now 1 + 1.9 = 2.9 s, just under three, as the 5 s pause
        // adds nothing. The 0.2 s that follow take it to 3.1 s, past the end.
        h.RunSeconds(1.9f, kStep);
        EXPECT_EQ(Raised(h, c.type), c.during);
        h.RunSeconds(0.2f, kStep);
        EXPECT_EQ(Raised(h, c.type), c.before);
        EXPECT_EQ(h.Find("Pickup"), nullptr);
    }
}

TEST(TimedPowerUps, ReactToAnyObjectWithTheLookedUpComponentTaggedOrNot) {
    struct Case {
        const char* type;
        const char* tag;
        const char* components;
        bool reacts;
    };
    // The first two rows show that the tag does not matter. The last two leave out the component
    // each type needs: PlayerMovement for SpeedPowerup and Weapons for ShootSpeedPowerUp, so even
    // a tagged player gets nothing.
    const Case cases[] = {
        {"SpeedPowerup", "Untagged", kMover, true},
        {"ShootSpeedPowerUp", "Enemy", kMover, true},
        {"SpeedPowerup", "Player", R"({"Weapons": {}})", false},
        {"ShootSpeedPowerUp", "Player", R"({"PlayerMovement": {}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.type << " touched by " << c.tag << " " << c.components);
        Harness h;
        h.Load(
            PickupScene(TimedPowerUp(c.type), nlohmann::json::parse(c.components), c.tag).dump());
        h.RunFrames(2, kStep);
        TouchPickup(h, 2);
        EXPECT_EQ(h.Find("Pickup/Art")->ActiveSelf(), !c.reacts);
        EXPECT_EQ(playertest::Starts(h, "Pickup"), c.reacts ? 1 : 0);
    }
}

TEST(TimedPowerUps, TwoSpeedPowerUpsOneSecondApartStackAndUnwindIndependently) {
    Harness h;
    nlohmann::json scene = PickupScene(TimedPowerUp("SpeedPowerup"), nlohmann::json::parse(kMover));
    nlohmann::json second = TimedPowerUp("SpeedPowerup", "Second");
    // This one is added without PickupScene, so it has to be named here for its "Second/Art" path
    // to resolve. At x 10 it is well out of the toucher's reach until the toucher is moved there.
    second["name"] = "Second";
    second["position"] = {10, 0};
    scene["objects"].push_back(second);
    h.Load(scene.dump());
    h.RunFrames(2, kStep);
    TouchPickup(h);
    float start = static_cast<float>(h.scene->GetTime().time);
    // Runs the scene on to t seconds after the first touch and returns the speed above the base of
    // 5. It can only go forward, so the calls must use rising times.
    auto at = [&](float t) {
        h.RunSeconds(start + t - static_cast<float>(h.scene->GetTime().time), kStep);
        return PlayerStats::instance.Get()->speed - 5;
    };
    // The first boost runs from 0 to 3 s and the second from about 1 to 4 s. That gives 10 alone,
    // 20 while both last, 10 once the first ends and 0 after the second.
    EXPECT_FLOAT_EQ(at(0.5f), 10);
    h.RunSeconds(0.5f, kStep);
    h.Find("Toucher")->GetTransform().SetPosition({10, 0});
    h.RunFrames(1, kStep);
    EXPECT_FLOAT_EQ(at(1.5f), 20);
    EXPECT_FLOAT_EQ(at(2.9f), 20);
    EXPECT_FLOAT_EQ(at(3.5f), 10);
    EXPECT_FLOAT_EQ(at(3.9f), 10);
    EXPECT_FLOAT_EQ(at(4.2f), 0);
    EXPECT_FLOAT_EQ(at(6), 0);
}

// Coins from the advert for coins and from a coin pickup add up: every change of
// the purse writes the same value to the store and to the HUD's counter.
TEST(Coin, CoinsFromTheAdvertAndFromAPickupAddUpInTheStoreAndOnTheHud) {
    Harness h;
    nlohmann::json scene = PickupScene(nlohmann::json::parse(kCoin), nlohmann::json::object());
    scene["objects"].push_back(
        nlohmann::json::parse(R"({"name": "Watch", "components": {"UiRect": {}, "Button": {}}})"));
    scene["objects"].push_back(nlohmann::json::parse(
        R"({"name": "Advert", "components": {"WatchAnAd": {"_showAdButton": "/Watch"}}})"));
    h.Load(scene.dump());
    h.RunFrames(2, kStep);
    ASSERT_TRUE(h.ads->Loaded("Rewarded_Android"));
    // The press only starts the advert, and the test ends it by hand on the next line. The purse
    // starts empty, so the reward alone must show 5 and the pickup then makes it 6.
    ASSERT_TRUE(h.Get<ui::Button>("Watch")->Press());
    ASSERT_TRUE(h.ads->ShowCompleted("Rewarded_Android", ShowCompletionState::Completed));
    h.RunFrames(1, kStep);
    EXPECT_EQ(h.store.GetInt(keys::NumberOfCoins), 5);
    EXPECT_EQ(h.Get<ui::Text>("Purse")->text, "x 5");
    TouchPickup(h);
    EXPECT_EQ(h.store.GetInt(keys::NumberOfCoins), 6);
    EXPECT_EQ(CoinManager::numberOfCoins, 6);
    EXPECT_EQ(h.Get<ui::Text>("Purse")->text, "x 6");
}
