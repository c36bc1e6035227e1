#include <gtest/gtest.h>

#include <string>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "support/Harness.h"

using namespace platform;
using testing_support::Harness;

namespace {

constexpr float kStep = 0.02f;

// Two signs whose zones overlap between x 1 and 3, one hint panel, and a hero.
const char* kSigns = R"({"objects": [
    {"name": "Hint", "active": false, "components": {"UiRect": {"size": [400, 60]}},
     "children": [{"name": "Label", "components": {"UiRect": {"size": [400, 60]}, "Text": {}}}]},
    {"name": "JumpSign", "components": {"BoxCollider2D": {"isTrigger": true, "size": [4, 4]},
        "Sign": {"text": "{Jump} to jump", "panel": "/Hint", "label": "/Hint/Label"}}},
    {"name": "ShootSign", "position": [4, 0], "components": {
        "BoxCollider2D": {"isTrigger": true, "size": [4, 4]},
        "Sign": {"text": "{Shoot} to fire", "panel": "/Hint", "label": "/Hint/Label"}}},
    {"name": "Hero", "tag": "Player", "position": [-8, 0], "components": {
        "Rigidbody2D": {"gravityScale": 0},
        "BoxCollider2D": {"size": [0.5, 1]}, "CircleCollider2D": {"radius": 0.25}}},
    {"name": "Goblin", "tag": "Enemy", "position": [12, 0], "components": {
        "Rigidbody2D": {"gravityScale": 0}, "BoxCollider2D": {"size": [0.5, 0.5]}}}]})";

struct Signs : ::testing::Test {
    Harness h;
    void SetUp() override {
        h.Load(kSigns);
        h.RunFrames(2, kStep);
    }
    void Move(const char* path, float x) {
        h.Find(path)->GetTransform().SetPosition({x, 0});
        h.RunFrames(3, kStep);
    }
    bool Shown() const { return h.Find("Hint")->ActiveSelf(); }
    std::string Read() const { return h.Get<ui::Text>("Hint/Label")->text; }
};

}  // namespace

// The hero (with two colliders) walks through both zones: each sign shows its own
// text while he is in it, the panel stays up where they overlap, and goes once he
// has been out of both for the sign's linger time. An enemy in a zone shows nothing.
TEST_F(Signs, ShowWhileTheHeroStandsInTheirZone) {
    Move("Goblin", 0);
    EXPECT_FALSE(Shown()) << "only the hero reads signs";
    Move("Goblin", 12);
    Move("Hero", -1);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Read(), "W to jump");
    Move("Hero", 2);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Read(), "J to fire") << "the sign entered last has the panel";
    Move("Hero", 4);
    EXPECT_TRUE(Shown()) << "leaving the first sign's zone leaves the second's text up";
    EXPECT_EQ(Read(), "J to fire");
    Move("Hero", 12);
    EXPECT_TRUE(Shown()) << "a runner gets time to read it";
    h.RunFrames(50, kStep);
    EXPECT_TRUE(Shown());
    h.RunFrames(80, kStep);
    EXPECT_FALSE(Shown()) << "gone once it has lingered 2.5 s";
    Move("Hero", 0);
    EXPECT_TRUE(Shown()) << "a second visit shows it again";
    EXPECT_EQ(Read(), "W to jump");
    // Out and back in and out again: only the last leaving's wait counts.
    Move("Hero", -8);
    h.RunFrames(100, kStep);
    Move("Hero", 0);
    Move("Hero", -8);
    h.RunFrames(40, kStep);
    EXPECT_TRUE(Shown()) << "the first leaving's wait is over but he came back since";
    h.RunFrames(100, kStep);
    EXPECT_FALSE(Shown());
}

// While he reads, a press on the pad renames the keys, and a finger on the screen
// names the on-screen button.
TEST_F(Signs, FollowTheDeviceInUseWhileShown) {
    Move("Hero", 0);
    EXPECT_EQ(Read(), "W to jump");
    h.Queue([](Input& i) { i.SetPadButton(PadButton::B, true); });
    h.RunFrames(1, kStep);
    EXPECT_EQ(Read(), "A to jump");
    h.Queue([](Input& i) { i.SetTouches({{640, 360}}); });
    h.RunFrames(1, kStep);
    EXPECT_EQ(Read(), "the jump button to jump");
}
