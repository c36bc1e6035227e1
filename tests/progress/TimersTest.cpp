/*
 * Runs one timer component at a time in a small scene and checks the text it writes and what it
 * does when time is up. TimerScene connects the timer to the label, panel, controls and sound
 * through the fields its type uses. The first test goes through a table of types, settings and
 * frame lengths and then pauses each case; the second follows one countdown frame by frame to its
 * end.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "support/Harness.h"

using namespace platform;
using testing_support::Harness;

namespace {

// A label, a hidden panel, the on-screen controls, a game-over sound and one
// timer of the given type writing to that label.
std::string TimerScene(const std::string& type, nlohmann::json fields) {
    // The fields arrive by value with the case's own settings, such as startingTime, and the
    // references are added to them. Each type names its references differently, so a new timer
    // type may need a branch here.
    if (type == "Timer") {
        fields["countdownText"] = "Label";
        fields["gameOverScreen"] = "Panel";
        fields["gameOverSound"] = "Sound";
        fields["uiController"] = "Controls";
    } else if (type == "TimeField") {
        fields["countdownText"] = "Label";
        fields["gameOver"] = "Panel";
    } else if (type == "TimeTaken") {
        fields["scoreText"] = "Label";
    } else {
        // Any type not named above lands here; FinishedTimer is the one used.
        fields["countdownText"] = "Label";
    }
    nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
        {"name": "Label", "components": {"UiRect": {"size": [200, 50]}, "Text": {"text": "unset"}}},
        {"name": "Panel", "active": false},
        {"name": "Controls"},
        {"name": "Sound", "components": {"AudioSource": {"clip": "sounds/game_over.wav"}}}]})");
    scene["objects"].push_back({{"name", "Clock"}, {"components", {{type, fields}}}});
    return scene.dump();
}

}  // namespace

TEST(Timers, LabelsAndExpiry) {
    struct Case {
        const char* type;
        const char* fields;
        float frame;
        int frames;
        const char* label;
        bool panel;
        float timeScale;
    };
    constexpr float k60 = 1.0f / 60;
    // Default countdowns start at 10: 31 frames of 1/60 s leave about 9.48, shown as "9s". Frame
    // 599 already shows "0s" while a little time is left, so the panel is still hidden; 610 frames
    // go clearly past the end. TimeTaken lags one step: after 50 steps of 0.02 it shows 0.98 cut
    // to 0, after 52 it shows 1.02 cut to 1. Count 51 would sit on the boundary, where float
    // rounding decides.
    const Case cases[] = {
        // Countdown that ends the game: whole seconds, rounded, with "s".
        {"Timer", R"({})", k60, 1, "10s", false, 1},
        {"Timer", R"({})", k60, 31, "9s", false, 1},
        {"Timer", R"({})", 0.25f, 2, "10s", false, 1},  // 9.5 rounds up
        {"Timer", R"({})", k60, 599, "0s", false, 1},
        {"Timer", R"({})", k60, 610, "0s", true, 0},
        {"Timer", R"({"startingTime": 0})", k60, 1, "0s", true, 0},
        {"Timer", R"({"startingTime": 2.5})", 0.5f, 1, "2s", false, 1},
        // Countdown that only shows a screen: no suffix, no pause.
        {"TimeField", R"({})", k60, 60, "9", false, 1},
        {"TimeField", R"({})", k60, 610, "0", true, 1},
        {"TimeField", R"({"startingTime": 0})", k60, 1, "0", true, 1},
        // Time taken, on the physics tick, cut towards zero, showing the value before the step.
        {"TimeTaken", R"({})", 0.02f, 1, "0s", false, 1},
        {"TimeTaken", R"({})", 0.02f, 50, "0s", false, 1},
        {"TimeTaken", R"({})", 0.02f, 52, "1s", false, 1},
        {"TimeTaken", R"({"pointIncreasedPerSecond": -1})", 0.02f, 50, "0s", false, 1},
        {"TimeTaken", R"({"pointIncreasedPerSecond": -1})", 0.02f, 52, "-1s", false, 1},
        {"TimeTaken", R"({"scoreValue": 12.9})", 0.02f, 1, "12s", false, 1},
        {"TimeTaken", R"({"scoreValue": 0.99})", 0.02f, 1, "0s", false, 1},
        {"TimeTaken", R"({"scoreValue": 0.99})", 0.02f, 2, "1s", false, 1},
        {"TimeTaken", R"({"scoreValue": -0.99, "pointIncreasedPerSecond": -1})", 0.02f, 1, "0s",
         false, 1},
        {"TimeTaken", R"({"scoreValue": -0.99, "pointIncreasedPerSecond": -1})", 0.02f, 2, "-1s",
         false, 1},
        // Count-up display: the plain float text.
        {"FinishedTimer", R"({})", 0.25f, 2, "10.5", false, 1},
        {"FinishedTimer", R"({})", 0.25f, 4, "11", false, 1},
        {"FinishedTimer", R"({"startingTime": 0})", 0.5f, 3, "1.5", false, 1},
        {"FinishedTimer", R"({"startingTime": -2})", 0.25f, 1, "-1.75", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.fields << " after " << c.frames
                                        << " frames of " << c.frame);
        Harness h;
        h.Load(TimerScene(c.type, nlohmann::json::parse(c.fields)));
        h.RunFrames(c.frames, c.frame);
        auto* label = h.Get<ui::Text>("Label");
        EXPECT_EQ(label->text, c.label);
        EXPECT_EQ(h.Find("Panel")->ActiveSelf(), c.panel);
        // Separates the two countdowns with a panel: an expired Timer stops time, an expired
        // TimeField leaves it at 1.
        EXPECT_EQ(h.scene->TimeScale(), c.timeScale);
        // Only the Timer is given the controls, and it hides them at the moment it shows the
        // panel.
        if (std::string(c.type) == "Timer") {
            EXPECT_EQ(h.Find("Controls")->ActiveSelf(), !c.panel);
        }

        // Paused, every timer holds.
        h.scene->SetTimeScale(0);
        // At least two seconds' worth of frames, enough to change the label of a timer still
        // counting. The case stopped at frame 599 would also expire and show its panel.
        h.RunFrames(120, c.frame);
        EXPECT_EQ(label->text, c.label);
        EXPECT_EQ(h.Find("Panel")->ActiveSelf(), c.panel);
    }
}

TEST(Timers, CountdownFreezesTheGameAtAboutFrame600AndPlaysItsSoundOnce) {
    Harness h;
    h.Load(TimerScene("Timer", nlohmann::json::object()));
    // Stays -1 if the countdown never ends within 700 frames, which then fails the lower bound
    // below.
    int expiredAt = -1;
    for (int frame = 1; frame <= 700; ++frame) {
        h.RunFrames(1);
        if (h.scene->TimeScale() == 0) {
            expiredAt = frame;
            break;
        }
    }
    // Ten seconds at 60 frames a second is 600 frames. Taking 1/60 away repeatedly gathers float
    // rounding, so one frame either way is accepted.
    EXPECT_GE(expiredAt, 599);
    EXPECT_LE(expiredAt, 601);
    h.RunFrames(200);  // the timer still runs, held at 0
    EXPECT_TRUE(h.Find("Panel")->ActiveSelf());
    EXPECT_FALSE(h.Find("Controls")->ActiveSelf());
    EXPECT_EQ(h.Get<ui::Text>("Label")->text, "0s");
    auto* sound = h.Get<AudioSource>("Sound");
    // Counted after the 200 extra frames, so a timer that restarted its sound on every frame at 0
    // would be caught.
    EXPECT_EQ(h.audio.StartCount(sound->clip.id), 1);
}
