/*
 * Pins down how Input turns keys, pad buttons, axes, wheel and touches into edges, held states and
 * axis values. Sources keep their own holds and values, and the queries answer from all of them
 * together: a button is held while anything holds it, and the strongest axis value wins. Edges,
 * wheel and touch movement last at most until the next BeginFrame, while Update moves the eased
 * keyboard axis by the time that passed. Tests use the fixture's Input, or a fresh one for each
 * table row so that no state carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/Key.h"

using platform::Axis;
using platform::Button;
using platform::Input;
using platform::InputSource;
using platform::Key;
using platform::PadButton;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// log stands before input because members are built in order and destroyed in reverse: Input is
// given the log and must not outlive it. GoogleTest makes a new fixture for each test.
struct InputTest : ::testing::Test {
    platform::Log log;
    Input input{log};

    // Starts a new frame and lets time pass. What a test set before the call stays held, but its
    // edges and wheel are gone afterwards, so those have to be checked before Frame runs.
    void Frame(float seconds = kFrame) {
        input.BeginFrame();
        input.Update(seconds);
    }
};

}  // namespace

TEST(Key, EveryNameRoundTripsAndOthersAreRefused) {
    for (int i = 0; i < platform::kKeyCount; ++i) {
        auto key = static_cast<Key>(i);
        auto name = platform::KeyName(key);
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_EQ(platform::KeyFromName(name), key) << name;
    }
    // The round trip would still pass if two names were swapped, so a few are checked against
    // fixed keys.
    EXPECT_EQ(platform::KeyFromName("space"), Key::Space);
    EXPECT_EQ(platform::KeyFromName("r"), Key::R);
    EXPECT_EQ(platform::KeyFromName("0"), Key::Num0);
    EXPECT_EQ(platform::KeyFromName("f12"), Key::F12);
    // Names match exactly and in lower case: neither a leading space nor a longer number such as
    // "10" may fall back to a key that it contains.
    for (const char* bad : {"", "Space", "SPACE", "spacebar", "f13", " a", "10"})
        EXPECT_FALSE(platform::KeyFromName(bad).has_value()) << bad;
}

// One step of a frame: a key or a button set by a source.
struct Step {
    // kind decides which fields count: KeyStep uses key, source and down; ButtonStep sets "Jump"
    // from source and down; ReleaseAllStep uses source alone.
    enum Kind { KeyStep, ButtonStep, ReleaseAllStep } kind;
    Key key = Key::Space;
    InputSource source = InputSource::Keyboard;
    bool down = true;
};
struct Expect {
    bool down, held, up;  // of "Jump" after the frame's steps
};
// frames[f] lists the steps of frame f and expected[f] the state after them. expected needs at
// least as many entries as frames, since it is indexed without a check. An empty step list is a
// frame in which nothing new arrives.
struct EdgeCase {
    const char* name;
    std::vector<std::vector<Step>> frames;
    std::vector<Expect> expected;
};

// An edge comes from the combined hold changing, not from each source's own press. With the
// keyboard pressing on frame 0 and the pad on frame 1, the keyboard's release on frame 2 leaves
// the pad's hold, so "up" appears only when the pad lets go on frame 3.
TEST_F(InputTest, ButtonEdgesAcrossSources) {
    auto key = [](Key k, bool down) { return Step{Step::KeyStep, k, InputSource::Keyboard, down}; };
    auto button = [](InputSource s, bool down) {
        return Step{Step::ButtonStep, Key::Space, s, down};
    };
    auto releaseAll = [](InputSource s) {
        return Step{Step::ReleaseAllStep, Key::Space, s, false};
    };
    const auto kb = InputSource::Keyboard, pad = InputSource::Gamepad,
               screen = InputSource::OnScreen;

    // Holds are kept by key as well as by source: W and Up are both keyboard keys, and letting go
    // of W leaves Up holding the button. Steps run in list order, so in the row with K the
    // on-screen button takes hold before K lets go and no edge shows.
    const std::vector<EdgeCase> cases = {
        {"went down only on the first frame",
         {{button(screen, true)}, {}, {button(screen, true)}, {button(screen, false)}, {}},
         {{true, true, false},
          {false, true, false},
          {false, true, false},
          {false, false, true},
          {false, false, false}}},
        {"two sources hold one button; release by one keeps it held",
         {{button(kb, true)}, {button(pad, true)}, {button(kb, false)}, {button(pad, false)}},
         {{true, true, false}, {false, true, false}, {false, true, false}, {false, false, true}}},
        {"press and release within one frame shows both edges",
         {{button(screen, true), button(screen, false)}, {}},
         {{true, false, true}, {false, false, false}}},
        {"a release by a source that never held it changes nothing",
         {{button(pad, true)}, {button(screen, false)}},
         {{true, true, false}, {false, true, false}}},
        {"two bound keys: releasing one keeps the button held",
         {{key(Key::W, true)}, {key(Key::Up, true)}, {key(Key::W, false)}, {key(Key::Up, false)}},
         {{true, true, false}, {false, true, false}, {false, true, false}, {false, false, true}}},
        {"a bound key and an on-screen button together",
         {{key(Key::K, true)}, {button(screen, true), key(Key::K, false)}, {button(screen, false)}},
         {{true, true, false}, {false, true, false}, {false, false, true}}},
        {"a lost device lets go of only what it held",
         {{button(pad, true), button(screen, true)}, {releaseAll(pad)}, {releaseAll(screen)}},
         {{true, true, false}, {false, true, false}, {false, false, true}}},
    };

    for (const auto& c : cases) {
        platform::Log caseLog;
        Input in(caseLog);
        for (size_t f = 0; f < c.frames.size(); ++f) {
            in.BeginFrame();
            for (const auto& s : c.frames[f]) {
                if (s.kind == Step::KeyStep)
                    in.SetKey(s.key, s.down, s.source);
                else if (s.kind == Step::ButtonStep)
                    in.SetButton("Jump", s.source, s.down);
                else
                    in.ReleaseAll(s.source);
            }
            in.Update(kFrame);
            const Expect& e = c.expected[f];
            EXPECT_EQ(in.GetButtonDown("Jump"), e.down) << c.name << ", frame " << f;
            EXPECT_EQ(in.GetButton("Jump"), e.held) << c.name << ", frame " << f;
            EXPECT_EQ(in.GetButtonUp("Jump"), e.up) << c.name << ", frame " << f;
            EXPECT_EQ(in.GetButtonDown(Button::Jump), e.down) << c.name << ", frame " << f;
        }
    }
}

// Keys follow the same rule as buttons: the first source to hold Escape makes the down edge and
// the last to let go makes the up edge. SetKey sets the edges itself, so no Update is needed.
TEST_F(InputTest, KeysHaveEdgesAndAnySourceHoldsThem) {
    input.SetKey(Key::Escape, true, InputSource::Gamepad);
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    input.BeginFrame();
    input.SetKey(Key::Escape, true, InputSource::Keyboard);
    EXPECT_FALSE(input.GetKeyDown(Key::Escape));
    input.SetKey(Key::Escape, false, InputSource::Gamepad);
    EXPECT_TRUE(input.GetKey(Key::Escape));
    EXPECT_FALSE(input.GetKeyUp(Key::Escape));
    input.BeginFrame();
    input.SetKey(Key::Escape, false, InputSource::Keyboard);
    EXPECT_TRUE(input.GetKeyUp(Key::Escape));
    EXPECT_FALSE(input.GetKey(Key::Escape));
}

TEST_F(InputTest, KeyboardBindings) {
    struct Binding {
        Key key;
        std::optional<Button> button;
        float horizontal;
    };
    const std::vector<Binding> bindings = {
        {Key::W, Button::Jump, 0},      {Key::Up, Button::Jump, 0},
        {Key::K, Button::Jump, 0},      {Key::S, Button::Down, 0},
        {Key::Down, Button::Down, 0},   {Key::J, Button::Shoot, 0},
        {Key::X, Button::Shoot, 0},     {Key::LCtrl, Button::Shoot, 0},
        {Key::A, std::nullopt, -1},     {Key::Left, std::nullopt, -1},
        {Key::D, std::nullopt, 1},      {Key::Right, std::nullopt, 1},
        {Key::Space, Button::Jump, 0},  // and the game also reads space as a key of its own
        {Key::Return, std::nullopt, 0},
    };
    for (const auto& b : bindings) {
        platform::Log caseLog;
        Input in(caseLog);
        in.BeginFrame();
        in.SetKey(b.key, true);
        for (auto button : {Button::Jump, Button::Down, Button::Shoot})
            EXPECT_EQ(in.GetButtonDown(button), b.button == button)
                << platform::KeyName(b.key) << " -> " << Input::ButtonName(button);
        // The raw axis is read because it jumps to -1 or 1 at once, while GetAxis would still be
        // easing and no time has passed here.
        EXPECT_EQ(in.GetAxisRaw("Horizontal"), b.horizontal) << platform::KeyName(b.key);
    }
}

// The gamepad's buttons feed the virtual buttons bound to them, from any source,
// held while any bound one is held. A press the menus consume goes unseen for the
// rest of the frame, also by the virtual button it feeds, and stays held.
TEST_F(InputTest, PadButtonsFeedTheVirtualInputAndConsumedPressesGoUnseen) {
    struct Case {
        PadButton pad;
        std::optional<Button> button;
    };
    const Case cases[] = {{PadButton::A, Button::Jump},
                          {PadButton::B, Button::Down},
                          {PadButton::Down, Button::Down},
                          {PadButton::X, Button::Shoot},
                          {PadButton::RightShoulder, Button::Shoot},
                          {PadButton::Up, std::nullopt},
                          {PadButton::Left, std::nullopt},
                          {PadButton::Start, std::nullopt}};
    for (const Case& c : cases) {
        for (InputSource source : {InputSource::Gamepad, InputSource::Script}) {
            platform::Log caseLog;
            Input in(caseLog);
            in.BeginFrame();
            in.SetPadButton(c.pad, true, source);
            EXPECT_TRUE(in.GetPadButtonDown(c.pad));
            for (auto button : {Button::Jump, Button::Down, Button::Shoot})
                EXPECT_EQ(in.GetButtonDown(button), c.button == button)
                    << Input::ButtonName(button);
            in.ConsumePadButtonDown(c.pad);
            EXPECT_FALSE(in.GetPadButtonDown(c.pad));
            EXPECT_TRUE(in.GetPadButton(c.pad)) << "still held";
            if (c.button) {
                EXPECT_FALSE(in.GetButtonDown(*c.button)) << "its virtual button neither";
                EXPECT_TRUE(in.GetButton(*c.button));
            }
        }
    }

    // B and d-pad down both hold "Down": letting go of one keeps it held.
    input.SetPadButton(PadButton::B, true);
    input.SetPadButton(PadButton::Down, true);
    input.SetPadButton(PadButton::B, false);
    EXPECT_TRUE(input.GetButton(Button::Down));
    // Drops the d-pad's remaining hold; both the pad button and the "Down" it feeds must clear.
    input.ReleaseAll(InputSource::Gamepad);
    EXPECT_FALSE(input.GetButton(Button::Down));
    EXPECT_FALSE(input.GetPadButton(PadButton::Down));

    Frame();
    input.SetKey(Key::Space, true);
    input.ConsumeKeyDown(Key::Space);
    EXPECT_FALSE(input.GetKeyDown(Key::Space));
    EXPECT_FALSE(input.GetButtonDown(Button::Jump)) << "space's own jump neither";
    EXPECT_TRUE(input.GetKey(Key::Space));
    EXPECT_EQ(Input::PadButtonFromName("rightshoulder"), PadButton::RightShoulder);
    EXPECT_EQ(Input::PadButtonFromName("A"), std::nullopt) << "names are lower case";
}

// The keyboard axis moves by 3 per second, so a frame of 1/60 s adds 0.05 and a full push takes 20
// frames. The bounds of 19 and 21 leave room for float rounding.
TEST_F(InputTest, KeyboardAxisEasesInSnapsOnReversalAndEasesOut) {
    input.SetKey(Key::D, true);
    int frames = 0;
    float last = 0;
    while (input.GetAxis("Horizontal") < 1 && frames < 100) {
        Frame();
        ++frames;
        EXPECT_GT(input.GetAxis("Horizontal"), last) << "frame " << frames;
        last = input.GetAxis("Horizontal");
        EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1);
    }
    EXPECT_GE(frames, 19);  // about a third of a second at 60 frames a second
    EXPECT_LE(frames, 21);
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 1);  // never beyond

    // Reversal: from the centre, not from the far side.
    input.SetKey(Key::D, false);
    input.SetKey(Key::Left, true);
    // One frame after the reversal the value is about -0.05: it drops to 0 first and then eases
    // on. Without that jump it would still be about 0.95.
    Frame();
    EXPECT_LE(input.GetAxis("Horizontal"), 0);
    EXPECT_GT(input.GetAxis("Horizontal"), -0.1f);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), -1);

    // Release: back to 0 at the same rate, not at once.
    input.SetKey(Key::Left, false);
    Frame();
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0);
    EXPECT_LT(input.GetAxis("Horizontal"), -0.9f);
    // Starts at 1 because the Frame call above was already the first step back.
    frames = 1;
    while (input.GetAxis("Horizontal") < 0 && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_GE(frames, 19);
    EXPECT_LE(frames, 21);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);

    // Opposite keys together cancel.
    input.SetKey(Key::A, true);
    input.SetKey(Key::Right, true);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);
}

// 0.1 s at 3 per second gives 0.3. A full second would add 3 more, but the value stops at 1.
TEST_F(InputTest, KeyboardEasingFollowsRealTime) {
    input.SetKey(Key::D, true);
    Frame(0.1f);
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.3f, 1e-5f);
    Frame(0);  // a frame with no time passing does not move it
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.3f, 1e-5f);
    Frame(1);
    EXPECT_EQ(input.GetAxis("Horizontal"), 1);
}

TEST_F(InputTest, AnalogSourcesAreImmediateAndTheStrongestWins) {
    struct Case {
        const char* name;
        // Applied in order. Setting a source again replaces its own earlier value, which is why
        // OnScreen can go back to 0 and leave the script's 0.2.
        std::vector<std::pair<InputSource, float>> values;
        float expected;
    };
    const std::vector<Case> cases = {
        {"on-screen joystick", {{InputSource::OnScreen, 0.5f}}, 0.5f},
        {"script", {{InputSource::Script, -0.3f}}, -0.3f},
        {"stick inside the dead zone", {{InputSource::Gamepad, 0.15f}}, 0},
        {"stick past the dead zone is rescaled", {{InputSource::Gamepad, 0.6f}}, 0.5f},
        {"stick at full push", {{InputSource::Gamepad, -1}}, -1},
        {"out of range is clamped", {{InputSource::OnScreen, 2.5f}}, 1},
        {"strongest magnitude wins", {{InputSource::Script, 0.9f}, {InputSource::Gamepad, -1}}, -1},
        {"a source set back to 0 leaves the other",
         {{InputSource::OnScreen, 0.7f}, {InputSource::Script, 0.2f}, {InputSource::OnScreen, 0}},
         0.2f},
    };
    for (const auto& c : cases) {
        platform::Log caseLog;
        Input in(caseLog);
        in.BeginFrame();
        for (auto [source, value] : c.values) in.SetAxis("Horizontal", source, value);
        EXPECT_NEAR(in.GetAxis("Horizontal"), c.expected, 1e-5f) << c.name;  // before any Update
        EXPECT_NEAR(in.GetAxisRaw("Horizontal"), c.expected, 1e-5f) << c.name;
        in.BeginFrame();
        in.Update(kFrame);
        EXPECT_NEAR(in.GetAxis("Horizontal"), c.expected, 1e-5f)
            << c.name << ": held until changed";
    }
}

// GetAxis compares eased values: after one frame the key has reached only 0.05, so -0.5 is
// stronger. GetAxisRaw takes the key at its full 1, which beats 0.5, so the two queries differ in
// sign.
TEST_F(InputTest, AnalogSourceOutweighsTheEasingKeyboard) {
    input.SetKey(Key::D, true);
    input.SetAxis(Axis::Horizontal, InputSource::OnScreen, -0.5f);
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), -0.5f);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1);
}

TEST_F(InputTest, WheelLastsOneFrame) {
    input.AddWheel(0.1f);
    input.AddWheel(0.1f);
    // Amounts within a frame add up, 0.1 + 0.1. Update leaves the sum alone; the BeginFrame inside
    // Frame resets it.
    input.Update(kFrame);
    EXPECT_NEAR(input.GetAxis("Mouse ScrollWheel"), 0.2f, 1e-6f);
    Frame();
    EXPECT_EQ(input.GetAxis("Mouse ScrollWheel"), 0);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);  // the wheel is no other axis
}

TEST_F(InputTest, TouchesKeepTheirIndexAndReportMovement) {
    input.BeginFrame();
    input.SetTouches({{100, 200}});
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_TRUE(input.GetTouch(0).began);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, platform::Vec2{});

    input.BeginFrame();
    input.SetTouches({{110, 190}, {5, 5}});
    // The mouse touch is counted after the fingers: with two fingers down it gets index 2.
    input.SetMouseTouch(true, {300, 40});
    ASSERT_EQ(input.TouchCount(), 3);
    EXPECT_FALSE(input.GetTouch(0).began);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, (platform::Vec2{10, -10}));
    EXPECT_TRUE(input.GetTouch(1).began);
    EXPECT_EQ(input.GetTouch(2).position, (platform::Vec2{300, 40}));

    input.BeginFrame();  // nothing moved since: no movement
    EXPECT_EQ(input.GetTouch(0).deltaPosition, platform::Vec2{});
    EXPECT_EQ(input.GetTouch(2).deltaPosition, platform::Vec2{});

    input.BeginFrame();
    input.SetMouseTouch(true, {310, 40});
    EXPECT_EQ(input.GetTouch(2).deltaPosition, (platform::Vec2{10, 0}));
    // An empty list lifts the fingers only; the mouse touch has to be ended separately before the
    // count is 0.
    input.SetTouches({});
    input.SetMouseTouch(false, {});
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(InputTest, UnknownNamesAnswerNothingAndAreLoggedOnce) {
    input.SetKey(Key::W, true);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(input.GetButtonDown("Jmp"));
        EXPECT_EQ(input.GetAxis("Vertical"), 0);
    }
    input.SetButton("jump", InputSource::OnScreen, true);
    // Three calls with the same unknown name give one log entry, so a query repeated each frame
    // does not flood the log.
    EXPECT_EQ(log.Count("\"Jmp\" is not a virtual button"), 1u);
    EXPECT_EQ(log.Count("\"Vertical\" is not an axis"), 1u);
    EXPECT_EQ(log.Count("\"jump\""), 1u);
    // Still true from W: no BeginFrame has run to end the edge.
    EXPECT_TRUE(input.GetButtonDown("Jump"));
}
