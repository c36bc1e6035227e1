#include <gtest/gtest.h>

#include "UiProbe.h"
#include "UiTestSupport.h"
#include "platform/ui/OnScreenButton.h"
#include "platform/ui/OnScreenJoystick.h"
#include "platform/ui/Slider.h"

using uitest::UiGame;
using uitest::UiProbe;

namespace {

// A volume slider 400 reference pixels wide at the centre (x 440..840), bound to
// the probe by value and by a call without arguments.
const char* kSliderScene = R"({"objects": [
  {"name": "Logic", "components": {"UiProbe": {}}},
  {"name": "Volume", "components": {"UiRect": {"size": [400, 40]},
    "Slider": {"value": 7, "minValue": 0, "maxValue": 1,
               "onValueChanged": [{"target": "Logic", "operation": "Volume"}, {"target": "Logic", "operation": "Hit"}]}}}
]})";

// Play controls: a joystick at the lower left, a Jump button at the lower right.
const char* kControls = R"({"objects": [
  {"name": "Logic", "components": {"UiProbe": {}}},
  {"name": "UiController", "children": [
    {"name": "Stick", "components": {"UiRect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                                "anchoredPosition": [40, -40], "size": [300, 300]},
                                     "OnScreenJoystick": {"radius": 100}}},
    {"name": "Jump", "components": {"UiRect": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                               "anchoredPosition": [-40, -40], "size": [150, 150]},
                                    "Image": {}, "OnScreenButton": {"button": "Jump"}}}
  ]}
]})";

}  // namespace

// The value changes by SetValue or by dragging; the handlers run once for each
// real change with the new value, never for a value it already has; the authored
// value is clamped on creation without running them.
TEST(UiSystemControls, SliderHandlersFireOnlyOnChange) {
    UiGame game;
    game.Load(kSliderScene);
    auto* slider = game.Get<platform::ui::Slider>("Volume");
    auto* probe = game.Get<UiProbe>("Logic");
    EXPECT_EQ(slider->Value(), 1.0f) << "clamped to the range";
    EXPECT_TRUE(probe->calls.empty());
    std::vector<float> seen;
    slider->AddListener([&](float v) { seen.push_back(v); });

    struct Step {
        float set;
        bool fires;
        float value;
    };
    const Step steps[] = {{0.5f, true, 0.5f},  {0.5f, false, 0.5f}, {2.0f, true, 1.0f},
                          {1.5f, false, 1.0f}, {-1.0f, true, 0.0f}, {0.0f, false, 0.0f}};
    size_t expected = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.set);
        slider->SetValue(s.set);
        expected += s.fires;
        EXPECT_EQ(seen.size(), expected);
        EXPECT_EQ(slider->Value(), s.value);
        if (s.fires) {
            EXPECT_EQ(seen.back(), s.value);
            ASSERT_GE(probe->calls.size(), 2u);
            EXPECT_EQ(probe->calls[probe->calls.size() - 2], "Volume " + std::to_string(s.value));
            EXPECT_EQ(probe->calls.back(), "Hit");
        }
    }

    // Dragging: a press at a quarter, then a move to three quarters, then holding still.
    seen.clear();
    game.Script(
        R"({"events": [{"frame": 1, "touches": [[540, 360]]}, {"frame": 2, "touches": [[740, 360]]},
                               {"frame": 4, "touches": []}]})");
    game.Frames(6);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[0], 0.25f);
    EXPECT_FLOAT_EQ(seen[1], 0.75f);

    slider->wholeNumbers = true;
    slider->maxValue = 10;
    seen.clear();
    slider->SetValue(7.4f);
    slider->SetValue(6.6f);
    EXPECT_EQ(seen, (std::vector<float>{7.0f})) << "whole numbers: 7.4 and 6.6 are both 7";

    slider->interactable = false;
    game.Script(
        R"({"events": [{"frame": 7, "touches": [[440, 360]]}, {"frame": 8, "touches": []}]})");
    game.Frames(3);
    EXPECT_EQ(slider->Value(), 7.0f) << "not interactable: dragging does nothing";
}

// A touch that begins on the joystick steers by its horizontal drag over the
// radius, up to full deflection; letting go, or the joystick going away while
// held, gives 0 again.
TEST(UiSystemControls, JoystickFeedsTheHorizontalAxis) {
    UiGame game;
    game.Load(kControls);
    auto* probe = game.Get<UiProbe>("Logic");
    // The stick spans x 40..340, y 380..680 at 1280x720; the touch begins at (190, 530).
    struct Step {
        int frame;
        const char* touches;
        float axis;
    };
    const Step steps[] = {
        {1, "[[190, 530]]", 0.0f}, {2, "[[240, 530]]", 0.5f}, {3, "[[140, 500]]", -0.5f},
        {4, "[[400, 500]]", 1.0f}, {5, "[[60, 530]]", -1.0f}, {6, "[]", 0.0f},
        {7, "[[600, 530]]", 0.0f},  // begins beside the stick: no steering
        {8, "[[190, 530]]", 0.0f},  // slides onto it: still none
    };
    std::string events;
    for (const Step& s : steps)
        events += std::string(events.empty() ? "" : ",") +
                  "{\"frame\": " + std::to_string(s.frame) + ", \"touches\": " + s.touches + "}";
    game.Script("{\"events\": [" + events + "]}");
    game.Frames(1);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.frame);
        game.Frames(1);
        EXPECT_FLOAT_EQ(game.GetInput().GetAxis("Horizontal"), s.axis);
        EXPECT_FLOAT_EQ(probe->horizontal, s.axis) << "seen by the components' every-frame work";
    }

    game.Script(R"({"events": [{"frame": 9, "touches": []}, {"frame": 10, "touches": [[190, 530]]},
                               {"frame": 11, "touches": [[290, 530]]}]})");
    game.Frames(3);
    EXPECT_FLOAT_EQ(game.GetInput().GetAxis("Horizontal"), 1.0f);
    game.Find("UiController")->SetActive(false);
    game.Frames(1);
    EXPECT_FLOAT_EQ(game.GetInput().GetAxis("Horizontal"), 0.0f) << "hidden while held";
    EXPECT_FALSE(game.Get<platform::ui::OnScreenJoystick>("UiController/Stick")->IsHeld());
}

// The on-screen Jump holds the virtual "Jump" while touched: it goes down once,
// stays held, and goes up when lifted or hidden; a second finger on the joystick
// does not disturb it.
TEST(UiSystemControls, OnScreenJumpButton) {
    UiGame game;
    game.Load(kControls);
    auto* probe = game.Get<UiProbe>("Logic");
    // Jump spans x 1090..1240, y 530..680.
    game.Script(R"({"events": [
      {"frame": 1, "touches": [[1165, 605]]},
      {"frame": 4, "touches": [[1165, 605], [190, 530]]},
      {"frame": 5, "touches": [[1165, 605], [290, 530]]},
      {"frame": 6, "touches": [[290, 530]]},
      {"frame": 8, "touches": [[1165, 605]]},
      {"frame": 9, "touches": [[1165, 605]]}
    ]})");
    game.Frames(2);
    EXPECT_EQ(probe->jumpDowns, 1);
    EXPECT_TRUE(game.Get<platform::ui::OnScreenButton>("UiController/Jump")->IsHeld());
    game.Frames(4);
    EXPECT_EQ(probe->jumpDowns, 1) << "held, not pressed again";
    EXPECT_EQ(probe->jumpFrames, 5);
    EXPECT_FLOAT_EQ(probe->horizontal, 1.0f) << "the other finger steers";
    game.Frames(1);
    EXPECT_TRUE(game.GetInput().GetButtonUp("Jump"));
    EXPECT_FLOAT_EQ(probe->horizontal, 1.0f)
        << "lifting the jump finger leaves the steering finger alone";
    game.Frames(2);
    EXPECT_EQ(probe->jumpDowns, 2) << "the steering finger lifted and a new one touched Jump";

    game.Find("UiController/Jump")->SetActive(false);
    game.Frames(1);
    EXPECT_FALSE(game.GetInput().GetButton("Jump")) << "hidden while held lets go";
}

// A tap on the on-screen Jump that lands and lifts within one frame is one jump:
// "Jump" goes down in that frame and up in the next.
TEST(UiSystemControls, QuickTapOnJumpIsOneJump) {
    for (const char* device : {"finger", "mouse"}) {
        SCOPED_TRACE(device);
        UiGame game;
        game.Load(kControls);
        auto* probe = game.Get<UiProbe>("Logic");
        game.QuickPress(device, 1, {1165, 605});
        game.Frames(2);
        EXPECT_EQ(probe->jumpDowns, 1);
        EXPECT_EQ(probe->jumpFrames, 1);
        game.Frames(1);
        EXPECT_TRUE(game.GetInput().GetButtonUp("Jump"));
        game.Frames(2);
        EXPECT_EQ(probe->jumpDowns, 1);
        EXPECT_EQ(probe->jumpFrames, 1);
    }
}

// Pictures of the controls: a pressed on-screen button is tinted, the joystick's
// knob follows the drag and the slider's fill shows its value.
TEST(UiSystemControls, ControlsDrawTheirState) {
    UiGame game;
    game.Load(kControls);
    game.GetInput().SetPointerInUse(true);  // as on a touch screen
    game.Frames(1);
    platform::Image idle = game.Draw();
    game.Script(R"({"events": [{"frame": 1, "touches": [[1165, 605], [190, 530]]},
                               {"frame": 2, "touches": [[1165, 605], [290, 530]]}]})");
    game.Frames(2);
    platform::Image held = game.Draw();
    EXPECT_GT(uitest::PixelAt(idle, 1165, 605).r, 240);
    EXPECT_LT(uitest::PixelAt(held, 1165, 605).r, 200) << "pressed tint";
    // The knob (70 px) moved from the centre (190, 530) to (290, 530).
    EXPECT_GT(uitest::PixelAt(held, 290, 530).r, uitest::PixelAt(idle, 290, 530).r);
    EXPECT_LT(uitest::PixelAt(held, 190, 530).r, uitest::PixelAt(idle, 190, 530).r);

    UiGame sliders;
    sliders.Load(kSliderScene);
    sliders.Get<platform::ui::Slider>("Volume")->SetValue(0.5f);
    platform::Image half = sliders.Draw();
    // Fill (orange) left of the handle at 640, background (dark grey) right of it.
    EXPECT_TRUE(uitest::Near(uitest::PixelAt(half, 500, 360), 242, 166, 38));
    EXPECT_TRUE(uitest::Near(uitest::PixelAt(half, 780, 360), 64, 64, 64));
    EXPECT_TRUE(uitest::Near(uitest::PixelAt(half, 640, 360), 255, 255, 255)) << "the handle";
}

// On a desktop the controls stay out of the picture while the keyboard or a
// gamepad plays; a touch (or the mouse) brings them back at once and still
// reaches them while hidden; the next key or gamepad press hides them again.
TEST(UiSystemControls, ControlsShowOnlyWhileTouchesDrive) {
    UiGame game;
    game.Load(kControls);
    auto* probe = game.Get<UiProbe>("Logic");
    auto jumpShown = [&] {
        return uitest::PixelAt(game.Draw(), 1165, 605).r > 100;
    };  // black where hidden
    game.Frames(1);
    EXPECT_FALSE(jumpShown()) << "a desktop starts without them";
    game.Script(R"({"events": [{"frame": 1, "touches": [[1165, 605]]}, {"frame": 2, "touches": []},
                               {"frame": 3, "keys_down": ["d"]}, {"frame": 4, "keys_up": ["d"]}]})");
    game.Frames(1);
    EXPECT_EQ(probe->jumpDowns, 1) << "the hidden button took the touch";
    EXPECT_TRUE(jumpShown());
    game.Frames(1);
    EXPECT_TRUE(jumpShown()) << "still shown after the finger lifts";
    game.Frames(1);
    EXPECT_FALSE(jumpShown()) << "a key hides them";
    auto mouse = [&](bool held, platform::Vec2 at) {
        game.engine->SetInputHook([=](platform::Input& input) { input.SetMouseTouch(held, at); });
        game.Frames(1);
    };
    mouse(true, {640, 100});
    EXPECT_FALSE(jumpShown()) << "a click beside the controls is no play by touch";
    mouse(false, {});
    mouse(true, {1165, 605});
    EXPECT_TRUE(jumpShown()) << "the mouse on a control is";
    mouse(false, {});
    game.engine->SetInputHook({});
    game.GetInput().SetPointerInUse(true);
    game.GetInput().SetAxis(platform::Axis::Horizontal, platform::InputSource::Gamepad, 0.9f);
    EXPECT_FALSE(game.GetInput().PointerInUse()) << "a gamepad stick hides them";
}
