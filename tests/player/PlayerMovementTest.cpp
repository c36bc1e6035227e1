#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerFalling.h"
#include "player/PlayerFixture.h"
#include "player/PlayerMovement.h"
#include "player/PlayerStats.h"
#include "progress/DeathCounter.h"
#include "progress/keys.h"

using namespace platform;
using namespace varnok;
using testing_support::Harness;

namespace {

// Must equal the jumpForce authored in MovementScene, because JustJumped compares the velocity
// with this constant and not with the component.
constexpr float kJumpForce = 8;

// Ground under a player standing on it; the feet are at the bottom of its box.
nlohmann::json MovementScene(int extraJumpsValue = 1, float startY = 0) {
    // The ground box is 1 high and centred at y -1, so its top is at -0.5. The player's box,
    // centred at 0, has its bottom there too, and so does Feet, which puts the ground check on the
    // surface from the start.
    nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
        {"name": "Stats", "components": {"PlayerStats": {}}},
        {"name": "Ground", "layer": "Ground", "position": [0, -1],
         "components": {"BoxCollider2D": {"size": [200, 1]}}},
        {"name": "Player", "tag": "Player", "layer": "Player", "position": [0, 0],
         "components": {
            "Rigidbody2D": {"freezeRotation": true},
            "BoxCollider2D": {"size": [1, 1], "friction": 0},
            "PlayerMovement": {"jumpForce": 8, "groundCheck": "Player/Feet", "checkRadius": 0.1,
                               "whatIsGround": ["Ground"], "extraJumpsValue": 1,
                               "dust": "Player/Dust", "jumpSound": "Player/JumpSound"}},
         "children": [
            {"name": "Feet", "position": [0, -0.5]},
            {"name": "Dust", "components": {"ParticleSystem": {}}},
            {"name": "JumpSound", "components": {"AudioSource": {"clip": "sounds/jump.wav"}}}]}]})");
    // A reference into scene, so the two assignments below replace the authored extraJumpsValue
    // and position in the JSON that is returned.
    nlohmann::json& player = playertest::Object(scene, "Player");
    player["components"]["PlayerMovement"]["extraJumpsValue"] = extraJumpsValue;
    player["position"] = {0, startY};
    return scene;
}

void LoadSettled(Harness& h, const nlohmann::json& scene) {
    h.Load(scene.dump());
    h.RunFrames(20);  // lands and comes to rest
}

float VelocityY(Harness& h) {
    return h.Get<Rigidbody2D>("Player")->Velocity().y;
}
// True only while the upward speed is within 0.0001 of the jump force. Ask right after the tap:
// once gravity has taken some speed off, a player who is still rising no longer counts.
bool JustJumped(Harness& h) {
    return std::fabs(VelocityY(h) - kJumpForce) < 1e-4f;
}

// Well off the ground and still rising, four presses a few frames apart: how many jumped.
int AirJumps(Harness& h, const std::function<void()>& press) {
    h.RunFrames(15);
    int airJumps = 0;
    for (int i = 0; i < 4; ++i) {
        press();
        if (JustJumped(h)) ++airJumps;
        h.RunFrames(5);
    }
    return airJumps;
}

}  // namespace

TEST(PlayerMovement, JumpButtonGivesTheGroundJumpBackAsAnAirJump) {
    // The ground test right after a jump still finds the feet on the ground, so
    // the jump is refunded: extraJumpsValue counts the jumps left in the air.
    struct Case {
        int extraJumpsValue;
        bool jumpsFromGround;
        int airJumps;
    };
    const Case cases[] = {{1, true, 1}, {2, true, 2}, {0, false, 0}, {-1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extraJumpsValue);
        Harness h;
        LoadSettled(h, MovementScene(c.extraJumpsValue));

        playertest::TapButton(h, "Jump");
        EXPECT_EQ(JustJumped(h), c.jumpsFromGround);
        EXPECT_EQ(AirJumps(h, [&] { playertest::TapButton(h, "Jump"); }), c.airJumps);
        EXPECT_EQ(playertest::Starts(h, "Player/JumpSound"),
                  (c.jumpsFromGround ? 1 : 0) + c.airJumps);
    }
}

// Space is the desktop's jump key: it presses "Jump", so it makes the counted
// jumps, on the ground and in the air; with no counted jump left it still jumps
// from the ground, plainly (no sound, no dust). One press is one jump at most.
TEST(PlayerMovement, SpaceJumpsAsTheJumpButtonAndFromTheGroundWithNoJumpsCounted) {
    struct Case {
        const char* name;
        int extraJumpsValue;
        float startY;
        bool jumps;
        int sounds;    // counted jumps
        int airJumps;  // further presses that jump once he is off the ground
    };
    const Case cases[] = {
        {"no counted jumps, on the ground: the plain ground jump", 0, 0, true, 0, 0},
        {"no counted jumps, falling", 0, 6, false, 0, 0},
        {"a counted jump left: a counted jump, and one in the air", 1, 0, true, 1, 1},
        {"two counted jumps: two in the air", 2, 0, true, 1, 2},
        {"negative value", -1, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.Load(MovementScene(c.extraJumpsValue, c.startY).dump());
        h.RunFrames(c.startY > 0 ? 10 : 20);
        playertest::TapKey(h, "space");
        EXPECT_EQ(JustJumped(h), c.jumps);
        EXPECT_EQ(playertest::Starts(h, "Player/JumpSound"), c.sounds);
        if (c.sounds == 0) {
            EXPECT_EQ(h.Get<ParticleSystem>("Player/Dust")->Emitter(), nullptr)
                << "the ground jump is plain";
        }
        // A press that made two jumps would spend an air jump on the ground.
        EXPECT_EQ(AirJumps(h, [&] { playertest::TapKey(h, "space"); }), c.airJumps);
        EXPECT_EQ(playertest::Starts(h, "Player/JumpSound"), c.sounds + c.airJumps);
    }
}

TEST(PlayerMovement, TurnsOncePerChangeOfDirection) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, int>> stick;  // axis value, frames held
        int flips;
        float finalScaleX;
    };
    // A tiny push turns the player as fully as a full one, while 0 keeps the last facing, so
    // letting go and pushing left again is still one flip.
    const Case cases[] = {
        {"held left", {{-1, 40}}, 1, -1},
        {"exactly 0", {{0, 40}}, 0, 1},
        {"right while facing right", {{1, 40}}, 0, 1},
        {"a tiny push left", {{-0.05f, 20}}, 1, -1},
        {"left, let go, left again", {{-1, 10}, {0, 10}, {-1, 10}}, 1, -1},
        {"left then right", {{-1, 10}, {1, 10}}, 2, 1},
        {"left, right, left", {{-1, 10}, {1, 10}, {-0.5f, 10}}, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        LoadSettled(h, MovementScene());
        Transform& t = h.Find("Player")->GetTransform();
        float last = t.LocalScale().x;
        int flips = 0;
        for (auto [value, frames] : c.stick) {
            h.SetAxis(value);
            // The scale is compared after every single frame, so a turn that is later undone still
            // counts: left then right ends at scale 1 but has two flips.
            for (int i = 0; i < frames; ++i) {
                h.RunFrames(1);
                if (t.LocalScale().x != last) ++flips;
                last = t.LocalScale().x;
            }
        }
        EXPECT_EQ(flips, c.flips);
        EXPECT_EQ(t.LocalScale().x, c.finalScaleX);
        // Turning may change only the sign of x; a changed y would stretch or upend the player.
        EXPECT_EQ(t.LocalScale().y, 1);
        // Running follows the stick at the shared speed.
        EXPECT_NEAR(h.Get<Rigidbody2D>("Player")->Velocity().x, c.stick.back().first * 5, 1e-4f);
    }
}

TEST(PlayerMovement, DownPushesOncePerPressNotWhileHeld) {
    Harness h;
    nlohmann::json scene = MovementScene(0, 20);
    // Without gravity the Down pushes are the only thing changing the vertical velocity, so the
    // sums below are exact.
    playertest::Object(scene, "Player")["components"]["Rigidbody2D"]["gravityScale"] = 0;
    h.Load(scene.dump());
    h.RunFrames(5);
    ASSERT_FLOAT_EQ(VelocityY(h), 0);

    // Held for 30 frames: one push of 100 N for one 0.02 s step on 1 kg.
    playertest::Script(h,
                       R"([{"frame": 0, "press": ["Down"]}, {"frame": 30, "release": ["Down"]}])");
    // Runs past the release at frame 30, so the tap that follows is a new press.
    h.RunFrames(40);
    EXPECT_NEAR(VelocityY(h), -2, 1e-3f);

    // A second press adds another 100 * 0.02 / 1 = 2 downwards, taking the velocity from -2 to -4.
    playertest::TapButton(h, "Down");
    h.RunFrames(5);
    EXPECT_NEAR(VelocityY(h), -4, 1e-3f);
}

TEST(PlayerMovement, SpeedAndJumpBoostsAddAndSubtract) {
    Harness h;
    LoadSettled(h, MovementScene());
    auto* move = h.Get<PlayerMovement>("Player");
    auto* body = h.Get<Rigidbody2D>("Player");
    // With the stick at 1 the horizontal velocity equals the shared speed itself.
    h.SetAxis(1);
    h.RunFrames(3);
    EXPECT_NEAR(body->Velocity().x, 5, 1e-4f);

    // Two boosts taken one after the other, each ending with its own amount off.
    const std::pair<float, float> steps[] = {{3, 8}, {2, 10}, {-3, 7}, {-2, 5}};
    // SetMoveSpeed takes a change, not a new speed: 5 + 3 = 8, 8 + 2 = 10, 10 - 3 = 7, 7 - 2 = 5.
    // The boosts end in the order they began, so neither may restore a remembered speed.
    for (auto [change, speed] : steps) {
        SCOPED_TRACE(change);
        move->SetMoveSpeed(change);
        EXPECT_FLOAT_EQ(PlayerStats::instance->speed, speed);
        h.RunFrames(3);
        EXPECT_NEAR(body->Velocity().x, speed, 1e-4f);
    }

    // The scene starts with extraJumpsValue 1, so the boost gives 3 and its removal gives 1 again.
    move->SetJumpBoost(2);
    EXPECT_EQ(move->extraJumpsValue, 3);
    move->SetJumpBoost(-2);
    EXPECT_EQ(move->extraJumpsValue, 1);
}

TEST(PlayerStats, FirstOfEachLoadedSceneIsTheInstance) {
    Harness h;
    nlohmann::json first = MovementScene();
    h.Load(first.dump());
    h.RunFrames(1);
    // Leaves the first level at 5 + 3 = 8, a value that would show if it leaked into the second
    // level.
    h.Get<PlayerMovement>("Player")->SetMoveSpeed(3);
    EXPECT_FLOAT_EQ(PlayerStats::instance->speed, 8);

    // A new level starts again from its authored speed; its second PlayerStats is never read.
    nlohmann::json second = MovementScene();
    playertest::Object(second, "Stats")["components"]["PlayerStats"]["speed"] = 7;
    // Appended at the end, so it comes after Stats in object order and tests that the first one
    // wins.
    second["objects"].push_back(nlohmann::json::parse(
        R"({"name": "MoreStats", "components": {"PlayerStats": {"speed": 9}}})"));
    h.Load(second.dump());
    h.RunFrames(1);
    ASSERT_TRUE(PlayerStats::instance);
    EXPECT_FLOAT_EQ(PlayerStats::instance->speed, 7);
    // Compares addresses, so the instance must belong to this scene's Stats object and not merely
    // hold an equal speed.
    EXPECT_EQ(&PlayerStats::instance->Object(), h.Find("Stats"));
}

TEST(PlayerStats, WithoutStatsThePlayerCannotRunOrTurnButStillJumps) {
    Harness h;
    nlohmann::json scene = MovementScene();
    // Relies on MovementScene listing Stats first.
    scene["objects"].erase(scene["objects"].begin());  // the Stats object
    LoadSettled(h, scene);
    h.SetAxis(-1);
    h.RunFrames(10);
    EXPECT_NEAR(h.Get<Rigidbody2D>("Player")->Velocity().x, 0, 1e-4f);
    EXPECT_EQ(h.Find("Player")->GetTransform().LocalScale().x, 1);
    playertest::TapButton(h, "Jump");
    EXPECT_TRUE(JustJumped(h));
}

TEST(PlayerFalling, FastFallShowsGameOverWithoutCountingADeath) {
    struct Case {
        const char* name;
        bool ground;
        bool gameOver;
    };
    const Case cases[] = {{"falls into a pit", false, true}, {"stands on the ground", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        nlohmann::json scene = MovementScene();
        // Far enough down that the player cannot land within the two seconds simulated.
        if (!c.ground) playertest::Object(scene, "Ground")["position"] = {0, -1000};
        for (const char* panel : {"UiController", "Menu", "PauseButton"})
            scene["objects"].push_back({{"name", panel}});
        scene["objects"].push_back({{"name", "GameOver"}, {"active", false}});
        scene["objects"].push_back(
            nlohmann::json::parse(R"({"name": "Watcher", "components": {"PlayerFalling": {
            "rb": "Player", "gameOver": "GameOver", "UiController": "UiController", "Menu": "Menu",
            "pauseButton": "PauseButton"}}})"));
        h.Load(scene.dump());
        UiSystem& ui = *h.engine->GetServices().ui;
        // Hidden beforehand, so a visible cursor at the end can only come from the game over.
        ui.SetCursorVisible(false);

        // From rest, -10 units per second is passed after about 1.02 s of falling.
        h.RunSeconds(0.9f);
        EXPECT_FALSE(h.Find("GameOver")->ActiveSelf());
        h.RunSeconds(1.1f);
        EXPECT_EQ(h.Find("GameOver")->ActiveSelf(), c.gameOver);
        EXPECT_EQ(h.Get<PlayerFalling>("Watcher")->Falling, c.gameOver);
        for (const char* hidden : {"UiController", "Menu", "PauseButton"})
            EXPECT_EQ(h.Find(hidden)->ActiveSelf(), !c.gameOver) << hidden;
        EXPECT_EQ(h.scene->TimeScale(), c.gameOver ? 0 : 1);
        EXPECT_EQ(ui.CursorVisible(), c.gameOver);
        // Neither the static count nor the stored key may change, since a fall ends the game
        // without being recorded as a death.
        EXPECT_EQ(DeathCounter::numberOfDeaths, 0);
        EXPECT_FALSE(h.store.HasKey(varnok::keys::NumberOfDeaths));
    }
}
