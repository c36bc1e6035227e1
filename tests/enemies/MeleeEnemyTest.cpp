/*
 * Runs the patrol, chase, attack and cool-down of the melee enemies frame by frame and checks
 * their decisions. MeleeScene supplies a JSON scene that a test may alter before loading; the
 * Melee wrapper loads it and runs one frame, so a first target is already chosen when the checks
 * begin. Tests then place the player with PlayerTo, let time pass with Run, and read the target,
 * the animator's parameters and dumped state fields. A move speed of 0 is used where the goblin's
 * distance to the player must stay fixed.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "enemies/Enemy_Behaviour.h"
#include "enemies/MeleeFixture.h"
#include "enemies/Zombie_Behaviour.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "player/HeartSystem.h"
#include "support/Harness.h"

using namespace platform;
using namespace varnok;
using meleetest::kStep;
using meleetest::Melee;
using meleetest::MeleeScene;
using testing_support::Harness;

TEST(Enemy_Behaviour, PatrolsToTheFartherLimitAndTurnsOnReachingIt) {
    struct Case {
        const char* name;
        float startX;
        const char* firstLimit;
        float firstFacing;
    };
    // From x = 1 the limit at -4 is 5 units away and the one at 4 is 3 away, so the left is
    // chosen. Facing is the rotation about y: 0 looks right, 180 left.
    const Case cases[] = {
        {"nearer the right limit: heads left", 1, "LeftLimit", 180},
        {"nearer the left limit: heads right", -1, "RightLimit", 0},
        {"half-way: equal distances choose the right", 0, "RightLimit", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Melee m(MeleeScene(c.startX));
        EXPECT_EQ(m.Target(), c.firstLimit);
        EXPECT_NEAR(m.Facing(), c.firstFacing, 0.01f);
        float limitX = c.firstFacing == 0 ? 4.0f : -4.0f;
        int frames = 0;
        // The longest walk, 5 units at speed 2, takes 2.5 seconds or 125 frames. The cap of 500
        // makes a goblin that never turns fail the checks below instead of looping for ever.
        while (m.Target() == c.firstLimit && frames < 500) {
            m.h.RunFrames(1, kStep);
            ++frames;
        }
        EXPECT_NEAR(frames * kStep, std::abs(limitX - c.startX) / 2, 2 * kStep)
            << "walked there at moveSpeed";
        // The exact comparison holds only if the last step ends on the limit instead of passing
        // it.
        EXPECT_EQ(m.X(), limitX)
            << "came to rest exactly on the limit's x, which counts as outside: turned";
        EXPECT_NEAR(m.Facing(), 180 - c.firstFacing, 0.01f);
        EXPECT_TRUE(m.Anim().GetBool("canWalk"));
        m.Run(1);
        EXPECT_NEAR(std::abs(m.X() - limitX), 2, 0.05f) << "walking back";
        EXPECT_EQ(m.Goblin().GetTransform().Position().y, 0) << "only ever horizontally";
    }
}

// The player at a chosen distance from a goblin that cannot walk (moveSpeed 0).
TEST(Enemy_Behaviour, AttacksAtOrWithinAttackDistanceOnly) {
    struct Case {
        float playerX;
        bool attacks;
    };
    // 1.0 equals the attack distance and must still attack. All three positions lie inside the
    // trigger area, so the player is noticed even where he is out of reach.
    for (const Case& c : {Case{1.0f, true}, Case{0.5f, true}, Case{1.05f, false}}) {
        SCOPED_TRACE(c.playerX);
        Melee m(MeleeScene(0, 0, 1));
        m.PlayerTo(c.playerX);
        EXPECT_EQ(m.Target(), "Player");
        EXPECT_TRUE(m.Machine().inRange);
        EXPECT_EQ(m.State("attackMode"), c.attacks);
        EXPECT_EQ(m.Anim().GetBool("Attack"), c.attacks);
        // At 1.05 canWalk is true although the speed is 0: the parameter follows the decision, not
        // the movement.
        EXPECT_EQ(m.Anim().GetBool("canWalk"), !c.attacks);
    }
}

TEST(Enemy_Behaviour, ChasesThePlayerBeyondItsLimitsAndStopsToAttack) {
    Melee m(MeleeScene(3));
    m.PlayerTo(5.5f);  // beyond the right limit, inside the trigger area
    EXPECT_EQ(m.Target(), "Player");
    // From 3 to 4.5 is 1.5 units, 0.75 seconds at speed 2, so one second is enough to arrive and
    // begin the attack.
    m.Run(1);
    EXPECT_TRUE(m.State("attackMode"));
    EXPECT_NEAR(m.X(), 4.5f, 0.05f) << "walked past its limit until the player was within reach";
    EXPECT_NEAR(m.Facing(), 0, 0.01f);
    m.PlayerTo(-1.5f);  // jumped over it, still within the hot zone: faces him and follows
    m.Run(0.5f);
    EXPECT_NEAR(m.Facing(), 180, 0.01f);
    EXPECT_LT(m.X(), 4.3f);
}

// The strike calls TriggerCooling; the count-down re-arms the attack while the player stays.
TEST(Enemy_Behaviour, CoolsDownBetweenStrikesAndStrikesAgain) {
    Melee m(MeleeScene(0, 0, 1));
    m.PlayerTo(0.9f);
    std::vector<int> coolDowns;  // frames of each finished cool-down
    int cooledFrames = 0;
    float x = m.X();
    for (int i = 0; i < 150; ++i) {  // three seconds
        m.h.RunFrames(1, kStep);
        // A run of cooling frames is stored when the first frame without cooling follows it. One
        // still open when the loop ends is left out, so a cut-off count cannot fail the length
        // check.
        if (m.State("cooling")) {
            ++cooledFrames;
            EXPECT_FALSE(m.Anim().GetBool("Attack"));
            EXPECT_TRUE(m.State("attackMode")) << "stands while it cools down";
        } else if (cooledFrames > 0) {
            coolDowns.push_back(cooledFrames);
            cooledFrames = 0;
        }
    }
    EXPECT_GE(coolDowns.size(), 3u) << "strike, cool down, strike again";
    // A timer of 0.5 seconds at 0.02 a frame is 25 frames, give or take one.
    for (int frames : coolDowns)
        EXPECT_NEAR(frames, 0.5f / kStep, 1) << "each cool-down lasts timer seconds";
    EXPECT_EQ(m.X(), x);
    // The hit box spans 0.4 to 0.8 and the player 0.5 to 1.3. They overlap and neither moves, so
    // no new contact begins with the later strikes.
    EXPECT_EQ(m.h.Get<HeartSystem>("Player")->CurrentHealth(), 19)
        << "one contact with the hit box, one heart";
}

TEST(Enemy_Behaviour, PlayerLeavingTheHotZoneDuringAnAttackLeavesItHeld) {
    Melee m(MeleeScene(0));
    m.PlayerTo(0.9f);
    ASSERT_TRUE(m.State("attackMode"));
    bool attackParam = m.Anim().GetBool("Attack");
    m.PlayerTo(20);
    EXPECT_FALSE(m.Machine().inRange);
    // The zones have swapped back: with the trigger area on again the player can be noticed anew,
    // which the last step relies on.
    EXPECT_FALSE(m.h.Find("Goblin/HotZone")->ActiveSelf());
    EXPECT_TRUE(m.h.Find("Goblin/TriggerArea")->ActiveSelf());
    float x = m.X();
    m.Run(2);
    EXPECT_TRUE(m.State("attackMode")) << "held: neither walks nor decides";
    EXPECT_EQ(m.X(), x);
    EXPECT_EQ(m.Anim().GetBool("Attack"), attackParam) << "its parameters keep their last values";
    m.PlayerTo(2.5f);  // noticed again, beyond reach: the first decision stops the attack
    EXPECT_FALSE(m.State("attackMode"));
}

TEST(Enemy_Behaviour, TriggerCoolingWithAttackModeOffBlocksAttacksUntilThePlayerIsOutOfReach) {
    Melee m(MeleeScene(0, 0, 1));
    m.PlayerTo(2);  // noticed, out of reach
    ASSERT_FALSE(m.State("attackMode"));
    // Called by name while the player is out of reach, so that cooling is set without an attack
    // under way.
    m.Goblin().GetComponent<Enemy_Behaviour>()->Invoke("TriggerCooling");
    m.PlayerTo(0.9f);
    m.Run(1);
    EXPECT_TRUE(m.State("cooling"));
    EXPECT_FALSE(m.State("attackMode")) << "no attack while cooling is set";
    EXPECT_FALSE(m.Anim().GetBool("Attack"));
    // One second of counting takes the timer from 0.5 to about -0.5.
    EXPECT_LT(m.State("timer").get<float>(), 0) << "the count-down runs below 0 without re-arming";
    m.PlayerTo(2);
    EXPECT_FALSE(m.State("cooling")) << "out of reach, the stop clears it";
    m.PlayerTo(0.9f);
    EXPECT_TRUE(m.State("attackMode"));
}

TEST(Enemy_Behaviour, AMarkerRaisedHighAboveStaysTheFartherOneAndHoldsTheEnemyOnIt) {
    nlohmann::json scene = MeleeScene(-4);
    // The left marker is now 10 units from the goblin and the right one 8, so height counts in the
    // choice of target although the walk is horizontal.
    scene["objects"][0]["position"] = {-4, 10};  // the left marker, high above the goblin
    Melee m(scene);
    for (int i = 0; i < 3; ++i) {
        m.Run(0.5f);
        EXPECT_EQ(m.Target(), "LeftLimit");
        EXPECT_EQ(m.X(), -4) << "on the marker's x: outside, yet the marker is still the farther";
    }
}

TEST(Zombie_Behaviour, TakesItsLimitsAndFirstTargetFromItsOwnChildren) {
    nlohmann::json scene = MeleeScene(0);
    nlohmann::json& zombie = scene["objects"][3];
    zombie["name"] = "Zombie";
    // This is a copy, so the settings survive the erase below. It still names the scene's
    // LeftLimit and RightLimit, which the zombie has to replace with its own children.
    nlohmann::json machine = zombie["components"]["Enemy_Behaviour"];
    zombie["components"].erase("Enemy_Behaviour");
    // The paths start with the parent's name and must follow the renaming.
    machine["hotZone"] = "Zombie/HotZone";
    machine["triggerArea"] = "Zombie/TriggerArea";
    zombie["components"]["Zombie_Behaviour"] = machine;
    for (const char* marker :
         {R"({"name": "Left", "position": [-3, 0]})", R"({"name": "Right", "position": [3, 0]})",
          R"({"name": "Varnok", "position": [2, 0]})"})
        zombie["children"].push_back(nlohmann::json::parse(marker));
    Harness h;
    h.Load(scene.dump());
    h.RunFrames(1, kStep);
    auto* z = h.Get<Zombie_Behaviour>("Zombie");
    EXPECT_EQ(z->leftLimit.Get(), h.Find("Zombie/Left"));
    EXPECT_EQ(z->rightLimit.Get(), h.Find("Zombie/Right"));
    EXPECT_EQ(z->target.Get(), h.Find("Zombie/Varnok"));
    // 50 frames are one second, 2 units at the default speed. The target moves along as a child,
    // so it stays ahead and the zombie does not arrive.
    h.RunFrames(50, kStep);
    EXPECT_NEAR(h.Find("Zombie")->GetTransform().Position().x, 2, 0.05f)
        << "its markers walk along with it";
}
