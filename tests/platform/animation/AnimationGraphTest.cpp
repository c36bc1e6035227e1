/*
 * Checks how animation graphs are read from JSON, first from text with Parse, then from disk with
 * Load. Both return a graph, or nothing and a message in the caller's error string. The shared
 * constants make up one valid graph, and Graph joins them into a document; the broken cases swap
 * one part for a faulty one and look for a message that starts with the file name and gives the
 * place of the fault. The remaining tests cover the limit on nesting and paths that cannot be read
 * as a file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/animation/AnimationGraph.h"
#include "platform/data/Json.h"
#include "support/TempDir.h"

namespace {

using platform::AnimationGraph;

// A valid graph into which each broken case splices one fault.
std::string Graph(const std::string& parameters, const std::string& states,
                  const std::string& entry, const std::string& transitions,
                  const std::string& events) {
    // The list arguments are the elements without their brackets, so an empty string gives an
    // empty list. The entry goes in as raw JSON and must bring its own quotes: "\"Idle\"" is a
    // string, while "3" becomes a number. All five keys are written each time, so a case about a
    // missing key has to spell out its own text.
    return "{\"parameters\": [" + parameters + "], \"states\": [" + states +
           "], \"entry\": " + entry + ", \"transitions\": [" + transitions + "], \"events\": [" +
           events + "]}";
}

// One parameter of each type, so that condition modes can be tried against all four. The order
// matters: combo is read back at index 2 and speed at index 3, and a parameter appended by a case
// is reported as /parameters/4.
const std::string kParams =
    R"({"name": "isRunning", "type": "bool"}, {"name": "isHit", "type": "trigger"},
       {"name": "combo", "type": "int", "default": 2}, {"name": "speed", "type": "float", "default": 0.5})";
// Idle is state 0 and Hurt state 1, so a state appended by a case is reported as /states/2. Idle
// leaves out "loop" to show the default, and the three frames of Hurt set the valid event frames
// to 0 to 2.
const std::string kStates =
    R"({"name": "Idle", "frames": ["idle_0", "idle_1"], "fps": 8},
       {"name": "Hurt", "frames": ["hurt_0", "hurt_1", "hurt_2"], "fps": 10, "loop": false})";
// One transition of each kind, at index 0 to 2: on a condition, on exit time alone, and from any
// state. The index tells them apart once the graph has sorted them by where they start.
const std::string kTransitions =
    R"({"from": "Idle", "to": "Hurt", "conditions": [{"parameter": "combo", "mode": "greater", "value": 3}]},
       {"from": "Hurt", "to": "Idle", "hasExitTime": true, "exitTime": 1.0},
       {"from": "any", "to": "Hurt", "conditions": [{"parameter": "isHit", "mode": "trigger"}]})";
// Frame 2 is the last one Hurt has; the broken case with frame 3 lies just past it.
const std::string kEvents = R"({"state": "Hurt", "frame": 2, "operation": "TriggerCooling"})";

// Besides the values themselves, this checks that names are resolved: events end up in the state
// they belong to, and transitions and the entry are held as indices.
TEST(AnimationGraph, ReadsEveryPartOfAGraph) {
    std::string error;
    auto graph = AnimationGraph::Parse(Graph(kParams, kStates, "\"Idle\"", kTransitions, kEvents),
                                       "g.json", error);
    ASSERT_TRUE(graph) << error;
    EXPECT_EQ(error, "");
    ASSERT_EQ(graph->Parameters().size(), 4u);
    EXPECT_EQ(graph->Parameters()[2].defaultInt, 2);
    EXPECT_FLOAT_EQ(graph->Parameters()[3].defaultFloat, 0.5f);
    // Found by name, as the tests below need the state and not its place in the list.
    const auto& hurt = graph->States()[graph->StateIndex("Hurt")];
    EXPECT_FALSE(hurt.loop);
    EXPECT_TRUE(graph->States()[0].loop);  // looping unless told
    ASSERT_EQ(hurt.events.size(), 1u);
    EXPECT_EQ(hurt.events[0].operation, "TriggerCooling");
    // The numbers are places in the file's own list of transitions. The one from "any" is kept
    // apart, and the one from Hurt sits with Hurt; the transition that only leads to Hurt, number
    // 0, is not in Hurt's list.
    EXPECT_EQ(graph->AnyStateTransitions(), std::vector<int>{2});
    EXPECT_EQ(hurt.transitions, std::vector<int>{1});
    EXPECT_EQ(graph->EntryState(), 0);
}

// The fragment may match anywhere in the message, which is why some cases leave out the path and
// give only the wording. The first field just labels a failure.
struct BrokenCase {
    const char* what;
    std::string text;
    std::string fragment;  // expected in the error, after "file: "
};

// Places in the expected messages are paths into the document with indices from 0, except for text
// that is not valid JSON, which is placed by line and column. Some texts break a second rule as
// well, and the fragment then fixes which one is reported: a state with "frame" for "frames" also
// lacks its frames, but the message must name the misspelt key, since that is what helps whoever
// wrote the file.
TEST(AnimationGraph, RefusesBrokenGraphsNamingFileAndPath) {
    // The inner quotes are part of the value, because Graph inserts the entry as raw JSON.
    const std::string idle = "\"Idle\"";
    const BrokenCase cases[] = {
        {"not an object", "[1, 2]", "/: expected an object, found array"},
        {"unknown top-level key",
         R"({"states": [{"name": "A", "frames": ["a"], "fps": 1}], "entry": "A", "layers": []})",
         "/layers: unknown key \"layers\" (expected one of: parameters, states, entry, "
         "transitions, events)"},
        {"missing states", R"({"entry": "Idle"})", "/states: missing"},
        {"no states", R"({"states": [], "entry": "Idle"})",
         "/states: a graph needs at least one state"},
        {"missing entry", "{\"states\": [" + kStates + "]}", "/entry: missing"},
        {"entry unknown", Graph(kParams, kStates, "\"Walk\"", "", ""),
         "/entry: unknown state \"Walk\""},
        {"entry wrong type", Graph(kParams, kStates, "3", "", ""),
         "/entry: expected a string, found number"},
        {"duplicate state",
         Graph("", kStates + R"(, {"name": "Idle", "frames": ["x"], "fps": 1})", idle, "", ""),
         "/states/2/name: duplicate state \"Idle\""},
        {"state named any",
         Graph("", R"({"name": "any", "frames": ["x"], "fps": 1})", "\"any\"", "", ""),
         "/states/0/name: \"any\" is reserved"},
        {"no frames", Graph("", R"({"name": "Idle", "frames": [], "fps": 8})", idle, "", ""),
         "/states/0/frames: a state needs at least one frame"},
        {"frame not a string",
         Graph("", R"({"name": "Idle", "frames": ["a", 7], "fps": 8})", idle, "", ""),
         "/states/0/frames/1: expected a sprite name, found number"},
        {"fps zero", Graph("", R"({"name": "Idle", "frames": ["a"], "fps": 0})", idle, "", ""),
         "/states/0/fps: must be greater than 0"},
        {"fps negative", Graph("", R"({"name": "Idle", "frames": ["a"], "fps": -3})", idle, "", ""),
         "/states/0/fps: must be greater than 0"},
        {"fps as text", Graph("", R"({"name": "Idle", "frames": ["a"], "fps": "8"})", idle, "", ""),
         "/states/0/fps: expected a number, found string"},
        {"loop as number",
         Graph("", R"({"name": "Idle", "frames": ["a"], "fps": 8, "loop": 1})", idle, "", ""),
         "/states/0/loop: expected true or false, found number"},
        {"misspelt key", Graph("", R"({"name": "Idle", "frame": ["a"], "fps": 8})", idle, "", ""),
         "/states/0/frame: unknown key \"frame\""},
        {"duplicate parameter",
         Graph(kParams + R"(, {"name": "combo", "type": "bool"})", kStates, idle, "", ""),
         "/parameters/4/name: duplicate parameter \"combo\""},
        {"unknown parameter type",
         Graph(R"({"name": "x", "type": "vector"})", kStates, idle, "", ""),
         "/parameters/0/type: unknown type \"vector\""},
        {"default of wrong type",
         Graph(R"({"name": "x", "type": "int", "default": 1.5})", kStates, idle, "", ""),
         "/parameters/0/default: expected an integer, found number"},
        {"bool default as text",
         Graph(R"({"name": "x", "type": "bool", "default": "yes"})", kStates, idle, "", ""),
         "/parameters/0/default: expected true or false, found string"},
        {"transition from unknown state",
         Graph(kParams, kStates, idle, R"({"from": "Walk", "to": "Idle"})", ""),
         "/transitions/0/from: unknown state \"Walk\""},
        {"transition to unknown state",
         Graph(kParams, kStates, idle, R"({"from": "Idle", "to": "Walk"})", ""),
         "/transitions/0/to: unknown state \"Walk\""},
        {"unknown parameter in condition",
         Graph(
             kParams, kStates, idle,
             R"({"from": "Idle", "to": "Hurt", "conditions": [{"parameter": "isRuning", "mode": "true"}]})",
             ""),
         "/transitions/0/conditions/0/parameter: unknown parameter \"isRuning\""},
        {"unknown mode",
         Graph(
             kParams, kStates, idle,
             R"({"from": "Idle", "to": "Hurt", "conditions": [{"parameter": "isRunning", "mode": "yes"}]})",
             ""),
         "/transitions/0/conditions/0/mode: unknown mode \"yes\""},
        {"greater on a bool",
         Graph(
             kParams, kStates, idle,
             R"({"from": "Idle", "to": "Hurt", "conditions": [{"parameter": "isRunning", "mode": "greater", "value": 1}]})",
             ""),
         "/transitions/0/conditions/0/mode: mode \"greater\" does not fit bool parameter "
         "\"isRunning\""},
        {"true on a trigger",
         Graph(
             kParams, kStates, idle,
             R"({"from": "Idle", "to": "Hurt", "conditions": [{"parameter": "isHit", "mode": "true"}]})",
             ""),
         "mode \"true\" does not fit trigger parameter \"isHit\" (expected trigger)"},
        {"trigger mode on an int",
         Graph(
             kParams, kStates, idle,
             R"({"from": "Idle", "to": "Hurt", "conditions": [{"parameter": "combo", "mode": "trigger"}]})",
             ""),
         "mode \"trigger\" does not fit int parameter \"combo\""},
        {"equals on a float",
         Graph(
             kParams, kStates, idle,
             R"({"from": "Idle", "to": "Hurt", "conditions": [{"parameter": "speed", "mode": "equals", "value": 1}]})",
             ""),
         "mode \"equals\" does not fit float parameter \"speed\" (expected greater or less)"},
        {"int comparison without value",
         Graph(
             kParams, kStates, idle,
             R"({"from": "Idle", "to": "Hurt", "conditions": [{"parameter": "combo", "mode": "equals"}]})",
             ""),
         "/transitions/0/conditions/0/value: missing"},
        {"int compared with a fraction",
         Graph(
             kParams, kStates, idle,
             R"({"from": "Idle", "to": "Hurt", "conditions": [{"parameter": "combo", "mode": "less", "value": 2.5}]})",
             ""),
         "/transitions/0/conditions/0/value: expected an integer, found number"},
        {"value on a bool condition",
         Graph(
             kParams, kStates, idle,
             R"({"from": "Idle", "to": "Hurt", "conditions": [{"parameter": "isRunning", "mode": "true", "value": 1}]})",
             ""),
         "/transitions/0/conditions/0/value: unknown key \"value\""},
        {"exit time without hasExitTime",
         Graph(kParams, kStates, idle, R"({"from": "Idle", "to": "Hurt", "exitTime": 0.5})", ""),
         "/transitions/0/exitTime: exitTime is set but hasExitTime is not true"},
        {"negative exit time",
         Graph(kParams, kStates, idle,
               R"({"from": "Idle", "to": "Hurt", "hasExitTime": true, "exitTime": -1})", ""),
         "/transitions/0/exitTime: must not be negative"},
        {"self flag on a state transition",
         Graph(
             kParams, kStates, idle,
             R"({"from": "Idle", "to": "Hurt", "canTransitionToSelf": true, "hasExitTime": true})",
             ""),
         "/transitions/0/canTransitionToSelf: only a transition from \"any\" state"},
        {"any transition that always holds",
         Graph(kParams, kStates, idle, R"({"from": "any", "to": "Hurt"})", ""),
         "/transitions/0: a transition from \"any\" state needs a condition or an exit time"},
        {"event frame out of range",
         Graph(kParams, kStates, idle, "", R"({"state": "Hurt", "frame": 3, "operation": "Hit"})"),
         "/events/0/frame: frame 3 is out of range: state \"Hurt\" has frames 0 to 2"},
        {"event frame negative",
         Graph(kParams, kStates, idle, "", R"({"state": "Hurt", "frame": -1, "operation": "Hit"})"),
         "/events/0/frame: frame -1 is out of range"},
        {"event in unknown state",
         Graph(kParams, kStates, idle, "", R"({"state": "Walk", "frame": 0, "operation": "Hit"})"),
         "/events/0/state: unknown state \"Walk\""},
        {"event without operation",
         Graph(kParams, kStates, idle, "", R"({"state": "Hurt", "frame": 0})"),
         "/events/0/operation: missing"},
        {"event with empty operation",
         Graph(kParams, kStates, idle, "", R"({"state": "Hurt", "frame": 0, "operation": ""})"),
         "/events/0/operation: must not be empty"},
        {"duplicate key",
         R"({"states": [{"name": "Idle", "frames": ["a"], "fps": 8, "fps": 4}], "entry": "Idle"})",
         "/states/0/fps: duplicate key \"fps\""},
        {"malformed JSON", "{\n  \"states\": [\n    {\"name\": \"Idle\",, }\n  ]\n}",
         "line 3, column 21: malformed JSON: "},
        {"empty file", "", "line 1, column 1: malformed JSON: "},
    };
    for (const BrokenCase& c : cases) {
        // Starts out filled, so the check on the beginning of the message fails if Parse leaves
        // the old text or appends to it.
        std::string error = "stale";
        auto graph = AnimationGraph::Parse(c.text, "assets/animations/Broken.json", error);
        EXPECT_FALSE(graph) << c.what;
        // A search back from position 0 can match only at the very start, so this tests for a
        // prefix.
        EXPECT_EQ(error.rfind("assets/animations/Broken.json: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos)
            << c.what << "\n  expected fragment: " << c.fragment << "\n  got: " << error;
    }
}

// Tries both sides of the limit: 64 levels get through the JSON reader, 65 do not. The two
// refusals differ in their message, and that shows which check was reached.
TEST(AnimationGraph, RefusesNestingDeeperThanSixtyFourLevels) {
    // Opens and closes the same number of arrays, so nested(3) is "[[[]]]" and depth is the only
    // thing that can be wrong with it.
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    std::string error;
    // Refused for being an array and not an object, which can be found out only after the reader
    // has accepted all 64 levels.
    EXPECT_FALSE(AnimationGraph::Parse(nested(platform::kMaxJsonDepth), "deep.json", error));
    EXPECT_EQ(error, "deep.json: /: expected an object, found array");  // deep but allowed

    EXPECT_FALSE(AnimationGraph::Parse(nested(platform::kMaxJsonDepth + 1), "deep.json", error));
    EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << error;

    // Far deeper input is refused early, without exhausting anything.
    EXPECT_FALSE(AnimationGraph::Parse(std::string(1'000'000, '['), "deep.json", error));
    // None of the brackets is closed, yet the message is about depth: reading stops at level 65,
    // long before the end of the text where the missing brackets would show.
    EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << error;

    // The position of the too-deep value is named.
    std::string inGraph =
        R"({"states": [{"name": "A", "frames": ["a"], "fps": 1}], "entry": "A", "events": )" +
        nested(70) + "}";
    EXPECT_FALSE(AnimationGraph::Parse(inGraph, "deep.json", error));
    // The outer object is level 1, so the 64th bracket of the nested part opens level 65. The text
    // before the brackets is 79 characters long, and 79 + 64 gives column 143. A change to that
    // text moves the column.
    EXPECT_NE(error.find("deep.json: line 1, column 143: nested deeper"), std::string::npos)
        << error;
}

// GoogleTest builds a new fixture for each test, so every test that uses it gets a directory of
// its own.
class AnimationGraphFile : public ::testing::Test {
protected:
    testing_support::TempDir dir;
};

// Goes from a good file to a broken one, a missing one, and two paths that exist but are not
// regular files. The error string is reused throughout, and comparing it whole shows that each
// failed Load replaces the previous message.
TEST_F(AnimationGraphFile, LoadsAFileAndNamesItInErrors) {
    std::string error;
    std::string good =
        dir.WriteFile("Player.json", Graph(kParams, kStates, "\"Idle\"", kTransitions, kEvents));
    auto graph = AnimationGraph::Load(good, error);
    ASSERT_TRUE(graph) << error;
    // The graph keeps the path just as it was passed to Load, directory included.
    EXPECT_EQ(graph->FileName(), good);

    std::string bad = dir.WriteFile("Bad.json", Graph(kParams, kStates, "\"Nowhere\"", "", ""));
    EXPECT_FALSE(AnimationGraph::Load(bad, error));
    // The same wording as from Parse, with the path of the file in front, so the faults tried on
    // text above need not be repeated on disk.
    EXPECT_EQ(error, bad + ": /entry: unknown state \"Nowhere\"");

    // File only gives a path inside the directory and WriteFile is not called for it, so there is
    // nothing to open.
    std::string missing = dir.File("Missing.json");
    EXPECT_FALSE(AnimationGraph::Load(missing, error));
    EXPECT_EQ(error, missing + ": cannot open: No such file or directory");

    // A FIFO would block a plain read for ever.
    std::string fifo = dir.File("Fifo.json");
    // Asserted, because without the FIFO the next Load would fail for a missing file and say
    // nothing about this case. Opening a FIFO for reading normally waits for a writer, and none
    // ever comes here, so a Load that did not look at the kind of file would hang the test instead
    // of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(AnimationGraph::Load(fifo, error));
    EXPECT_EQ(error, fifo + ": not a regular file");
    // A directory exists and can be opened on Linux but has no bytes to read, so it must be
    // refused by the same check as the FIFO.
    EXPECT_FALSE(AnimationGraph::Load(dir.path.string(), error));
    EXPECT_EQ(error, dir.path.string() + ": not a regular file");
}

}  // namespace
