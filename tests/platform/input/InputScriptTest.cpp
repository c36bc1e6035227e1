/*
 * Checks how JSON input scripts are parsed, loaded from disk and replayed into Input. FromString
 * and Load give either a script or a one-line error, and two helpers unwrap whichever side a test
 * wants. The error tests look for the place and the problem in that line. The replay tests run a
 * script frame by frame, with BeginFrame, then Apply, then the queries, and expect the answers
 * real devices would give.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "support/TempDir.h"

using platform::Input;
using platform::InputScript;
using platform::Key;

namespace {

// Parses text and hands back its error. A script that is accepted gives "(loaded)" instead, which
// matches no expected fragment, so a case that wrongly parses fails and shows why.
std::string ErrorOf(std::string_view text) {
    auto result = InputScript::FromString(text, "input.json");
    if (auto* error = std::get_if<std::string>(&result)) return *error;
    return "(loaded)";
}

// Reports a parse error with ADD_FAILURE because the ASSERT macros cannot be used in a function
// that returns a value. The test then goes on with an empty script.
InputScript Loaded(std::string_view text) {
    auto result = InputScript::FromString(text, "input.json");
    if (auto* error = std::get_if<std::string>(&result)) {
        ADD_FAILURE() << *error;
        return {};
    }
    return std::get<InputScript>(std::move(result));
}

// Builds arrays within arrays: Nested(2) is "[[]]". Callers put the result inside an object, which
// counts as a level of its own, so Nested(63) makes 64 levels in all and Nested(64) makes 65.
std::string Nested(int levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

}  // namespace

// Errors give a line and column while the text is still being parsed, and after that a JSON
// Pointer such as /events/3/press/0, with array indexes counted from 0. In a pointer a slash
// inside a key is written ~1 and a tilde ~0, so the key a/b~ appears as a~1b~0.
TEST(InputScript, BrokenScriptsNameTheFileThePathAndTheProblem) {
    struct Case {
        std::string text;
        std::string expected;  // a fragment of the one-line error
    };
    // Columns count from 1. In the last case the text before the brackets takes 11 characters and
    // the object is level 1, so the 64th bracket opens level 65 at column 11 + 64 = 75. A text
    // that ends too early is reported just past its end: 25 characters give column 26.
    const std::vector<Case> cases = {
        {"", "input.json: line 1, column 1: malformed JSON: "},
        {"{\n  \"events\": [\n    {\"frame\": 1,}\n  ]\n}",
         "input.json: line 3, column 17: malformed JSON: "},
        {R"({"events": [{"frame": 1}])", "input.json: line 1, column 26: malformed JSON: "},
        {"[]", "input.json: /: expected an object with \"events\", got array"},
        {"{}", "input.json: /: missing \"events\""},
        {R"({"evnts": []})", "input.json: /evnts: unknown field \"evnts\""},
        {R"({"events": {}})", "input.json: /events: expected an array of events, got object"},
        {R"({"events": [3]})", "input.json: /events/0: expected an event object, got number"},
        {R"({"events": [{"frame": 0}, {"press": ["Jump"]}]})",
         "input.json: /events/1: missing \"frame\" (or \"when\")"},
        {R"({"events": [{"when": {"x_at_least": 3}}]})",
         "input.json: /events/0/when: missing \"path\" (the object whose state to wait for)"},
        {R"({"events": [{"when": {"path": "/Varnok"}}]})",
         "input.json: /events/0/when: nothing to wait for"},
        {R"({"events": [{"when": {"path": "/Varnok", "x_atleast": 3}}]})",
         "input.json: /events/0/when/x_atleast: unknown field \"x_atleast\" of a state"},
        {R"({"events": [{"when": {"path": "/Varnok", "y_at_most": "low"}}]})",
         "input.json: /events/0/when/y_at_most: expected a position in world units"},
        {R"({"events": [{"when": 3}]})",
         "input.json: /events/0/when: expected a state to wait for, got number"},
        {R"({"events": [{"frame": -1}]})",
         "input.json: /events/0/frame: frame must not be negative, got -1"},
        {R"({"events": [{"frame": 2.5}]})",
         "input.json: /events/0/frame: frame must be a whole number, got 2.5"},
        {R"({"events": [{"frame": "3"}]})",
         "input.json: /events/0/frame: expected a frame number, got string"},
        {R"({"events": [{"frame": 10000000000}]})",
         "/events/0/frame: frame 10000000000 is too large"},
        {R"({"events": [{"frame": 0}, {"frame": 1}, {"frame": 2}, {"frame": 3, "press": ["Jmp"]}]})",
         "input.json: /events/3/press/0: unknown button \"Jmp\""},
        {R"({"events": [{"frame": 0, "release": ["Jump", "jump"]}]})",
         "/events/0/release/1: unknown button \"jump\""},
        {R"({"events": [{"frame": 0, "press": "Jump"}]})",
         "/events/0/press: expected an array of button names, got string"},
        {R"({"events": [{"frame": 0, "press": [1]}]})",
         "/events/0/press/0: expected a button name (a string), got number"},
        {R"({"events": [{"frame": 0, "keys_down": ["Space"]}]})",
         "/events/0/keys_down/0: unknown key \"Space\""},
        {R"({"events": [{"frame": 0, "keys_up": ["space", "esc"]}]})",
         "/events/0/keys_up/1: unknown key \"esc\""},
        {R"({"events": [{"frame": 0, "pad_down": ["a", "y"]}]})",
         "/events/0/pad_down/1: unknown gamepad button \"y\" (expected a, b, x, rightshoulder, "
         "start, up, down, left or right)"},
        {R"({"events": [{"frame": 0, "pad_up": "a"}]})",
         "/events/0/pad_up: expected an array of gamepad button names"},
        {R"({"events": [{"frame": 0, "axis": {"Vertical": 1}}]})",
         "/events/0/axis/Vertical: unknown axis \"Vertical\""},
        {R"({"events": [{"frame": 0, "axis": {"Mouse ScrollWheel": 1}}]})",
         "unknown axis \"Mouse ScrollWheel\""},
        {R"({"events": [{"frame": 0, "axis": {"Horizontal": 1.5}}]})",
         "/events/0/axis/Horizontal: axis value 1.5 is outside -1..1"},
        {R"({"events": [{"frame": 0, "axis": {"Horizontal": -1.01}}]})", "is outside -1..1"},
        {R"({"events": [{"frame": 0, "axis": {"Horizontal": "left"}}]})",
         "/events/0/axis/Horizontal: expected an axis value (a number), got string"},
        {R"({"events": [{"frame": 0, "axis": [1]}]})",
         "/events/0/axis: expected an object of axis values, got array"},
        {R"({"events": [{"frame": 0, "presss": ["Jump"]}]})",
         "input.json: /events/0/presss: unknown event field \"presss\""},
        {R"({"events": [{"frame": 0, "a/b~": 1}]})", "/events/0/a~1b~0: unknown event field"},
        {R"({"events": [{"frame": 0, "a\nb\u001b": 1}]})",
         "/events/0/a\\nb\\x1b: unknown event field \"a\\nb\\x1b\""},
        {R"({"ev\nents": []})", "input.json: /ev\\nents: unknown field \"ev\\nents\""},
        {R"({"events": [{"frame": 0, "click": 7}]})",
         "/events/0/click: expected a button path (a string), got number"},
        {R"({"events": [{"frame": 0, "click": ""}]})", "/events/0/click: the button path is empty"},
        {R"({"events": [{"frame": 0, "wheel": "up"}]})",
         "/events/0/wheel: expected a wheel amount (a number), got string"},
        {R"({"events": [{"frame": 0, "touches": [[1]]}]})",
         "/events/0/touches/0: expected a touch as [x, y] in pixels"},
        {R"({"events": [{"frame": 0, "touches": [[1, 2], [3, "4"]]}]})",
         "/events/0/touches/1/1: expected y (a number)"},
        {R"({"events": [{"frame": 0, "touches": [[1, 1e300]]}]})",
         "/events/0/touches/0/1: y 1e+300 is out of range"},
        {R"({"events": [{"frame": 0, "touches": {"x": 1}}]})",
         "/events/0/touches: expected an array of touches"},
        {"{\"events\": " + Nested(64) + "}",
         "input.json: line 1, column 75: nested deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        std::string error = ErrorOf(c.text);
        EXPECT_NE(error.find(c.expected), std::string::npos)
            << "script: " << c.text << "\nerror:  " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;  // one line
    }
}

// A parser that recurses once per level could run out of stack on input like this, so the limit
// has to act during reading and come back as an ordinary error.
TEST(InputScript, DeepNestingIsRefusedAndBracketsInStringsDoNotCount) {
    std::string deep = "{\"events\": " + Nested(200000) + "}";
    EXPECT_NE(ErrorOf(deep).find("nested deeper than 64 levels"), std::string::npos);
    // "{{" is refused as malformed at once; unclosed arrays go deep before that.
    std::string unclosed(100000, '{');
    EXPECT_NE(ErrorOf(unclosed).find("input.json: line 1, column 2: malformed JSON"),
              std::string::npos);
    EXPECT_NE(ErrorOf(std::string(100000, '[')).find("nested deeper than 64 levels"),
              std::string::npos);

    // 200 brackets would be far past the limit if those inside a string were counted. The escaped
    // quote after them must not end the string either, or the x and what follows would be read as
    // JSON.
    std::string path(200, '[');
    InputScript script =
        Loaded(R"({"events": [{"frame": 0, "click": "Canvas/)" + path + R"(\"x"}]})");
    EXPECT_EQ(script.ClicksAt(0), std::vector<std::string>{"Canvas/" + path + "\"x"});
    // 64 levels are still read (and then judged on their content).
    EXPECT_NE(ErrorOf("{\"events\": " + Nested(63) + "}")
                  .find("/events/0: expected an event object, got array"),
              std::string::npos);
}

TEST(InputScript, LoadNamesTheFile) {
    testing_support::TempDir dir;
    std::string good =
        dir.WriteFile("good.json", R"({"events": [{"frame": 4, "press": ["Shoot"]}]})");
    std::string broken =
        dir.WriteFile("broken.json", R"({"events": [{"frame": 4, "press": ["Shot"]}]})");

    auto loaded = InputScript::Load(good);
    // The streamed std::get runs only when the assertion fails, which is when the variant holds
    // the string; evaluated on success it would throw.
    ASSERT_TRUE(std::holds_alternative<InputScript>(loaded)) << std::get<std::string>(loaded);
    EXPECT_EQ(std::get<InputScript>(loaded).LastFrame(), 4);

    auto error = InputScript::Load(broken);
    ASSERT_TRUE(std::holds_alternative<std::string>(error));
    // rfind with position 0 can match only at the start, so this is a prefix test: the error must
    // begin with the full path.
    EXPECT_EQ(std::get<std::string>(error).rfind(
                  broken + ": /events/0/press/0: unknown button \"Shot\"", 0),
              0u)
        << std::get<std::string>(error);

    for (auto [unreadable, problem] :
         {std::pair{dir.File("missing.json"), ": cannot open: No such file or directory"},
          std::pair{dir.path.string(), ": not a regular file"}}) {
        auto missing = InputScript::Load(unreadable);
        ASSERT_TRUE(std::holds_alternative<std::string>(missing)) << unreadable;
        EXPECT_EQ(std::get<std::string>(missing), unreadable + problem);
    }
}

// Replays one script and checks each frame against a row of the table, with values staying as they
// are until a later event changes them.
TEST(InputScript, AppliedOverFramesFeedsTheQueriesAsTheDevicesWould) {
    // Listed out of order on purpose; events of one frame keep their file order.
    InputScript script = Loaded(R"({"events": [
        {"frame": 5, "release": ["Jump"], "keys_up": ["m"]},
        {"frame": 0, "axis": {"Horizontal": -1}},
        {"frame": 2, "press": ["Jump"]},
        {"frame": 1, "keys_down": ["m"]},
        {"frame": 3, "touches": [[10, 20]]},
        {"frame": 4, "touches": [[15, 20], [300, 400]], "wheel": 0.1, "click": "Canvas/PauseButton"},
        {"frame": 6, "touches": [], "axis": {"Horizontal": 0.5}},
        {"frame": 6, "axis": {"Horizontal": 0.25}},
        {"frame": 7, "press": ["Shoot"], "release": ["Shoot"], "keys_down": ["escape"], "keys_up": ["escape"]}
    ]})");
    platform::Log log;
    Input input(log);

    // One row per frame, the row's index being the frame number. spaceDown and space are compared
    // with the state of Key::M, and jumpDown, jump and jumpUp with the virtual button "Jump".
    struct Expect {
        float horizontal;
        bool jumpDown, jump, jumpUp;
        bool spaceDown, space;
        int touches;
        float wheel;
    };
    const std::vector<Expect> expected = {
        {-1, false, false, false, false, false, 0, 0},     // 0: the axis moves at once
        {-1, false, false, false, true, true, 0, 0},       // 1: held until changed
        {-1, true, true, false, false, true, 0, 0},        // 2
        {-1, false, true, false, false, true, 1, 0},       // 3
        {-1, false, true, false, false, true, 2, 0.1f},    // 4
        {-1, false, false, true, false, false, 2, 0},      // 5: the wheel lasted one frame
        {0.25f, false, false, false, false, false, 0, 0},  // 6: the later event of the frame wins
        {0.25f, false, false, false, false, false, 0, 0},  // 7
    };
    for (int frame = 0; frame < static_cast<int>(expected.size()); ++frame) {
        // BeginFrame must come first: it ends the previous frame's edges and wheel, so calling it
        // after Apply would wipe what the script has just set.
        input.BeginFrame();
        script.Apply(frame, input);
        // Update eases the keyboard's share of the axis. The script's -1 on frame 0 still reads as
        // -1 at once, where a held key would have moved about 0.05 in this step.
        input.Update(1.0f / 60.0f);
        const Expect& e = expected[static_cast<size_t>(frame)];
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), e.horizontal);
        EXPECT_EQ(input.GetButtonDown("Jump"), e.jumpDown);
        EXPECT_EQ(input.GetButton("Jump"), e.jump);
        EXPECT_EQ(input.GetButtonUp("Jump"), e.jumpUp);
        EXPECT_EQ(input.GetKeyDown(Key::M), e.spaceDown);
        EXPECT_EQ(input.GetKey(Key::M), e.space);
        EXPECT_EQ(input.TouchCount(), e.touches);
        EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), e.wheel);
        if (frame == 4) {
            // Touches are matched by their place in the list: the first moved from (10, 20) on
            // frame 3 to (15, 20) here, a difference of (5, 0).
            EXPECT_EQ(input.GetTouch(0).deltaPosition, (platform::Vec2{5, 0}));
        }
        if (frame == 7) {  // a tap within one event
            EXPECT_TRUE(input.GetButtonDown("Shoot"));
            EXPECT_TRUE(input.GetButtonUp("Shoot"));
            EXPECT_FALSE(input.GetButton("Shoot"));
            EXPECT_TRUE(input.GetKeyDown(Key::Escape));
        }
    }
    EXPECT_EQ(script.ClicksAt(4), std::vector<std::string>{"Canvas/PauseButton"});
    EXPECT_TRUE(script.ClicksAt(3).empty());
    EXPECT_EQ(script.LastFrame(), 7);
    EXPECT_TRUE(log.Lines().empty());
}

// The script and the keyboard each keep a hold of their own on "Down". The button goes down with
// the first hold and up with the last release, so neither edge may appear while the other source
// still holds it.
TEST(InputScript, ScriptAndDevicesHoldTheSameButtonIndependently) {
    InputScript script = Loaded(
        R"({"events": [{"frame": 0, "press": ["Down"]}, {"frame": 2, "release": ["Down"]}]})");
    platform::Log log;
    Input input(log);
    input.BeginFrame();
    script.Apply(0, input);
    input.BeginFrame();
    input.SetKey(Key::S, true);  // the player holds it too: no second "went down"
    EXPECT_FALSE(input.GetButtonDown("Down"));
    input.BeginFrame();
    script.Apply(2, input);
    EXPECT_TRUE(input.GetButton("Down"));
    EXPECT_FALSE(input.GetButtonUp("Down"));
}
