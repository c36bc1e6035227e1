/*
 * Checks the behaviour of AnimatorState, a state machine built from a JSON graph, by driving it
 * with chosen time steps. The tests wrap a parsed graph in Animated, set parameters, call Update
 * and then compare the current state, the current frame and the operations that Update reported. A
 * parameter change shows no effect on the state until the next Update, so checks of a transition
 * come after that call. Step lengths are worked out from the fps and frame count in the graph, so
 * changing either means reworking the expected frames. Two larger graphs, kPlayer and kAttack, are
 * shared by several tests, and the rest author a small graph in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/AnimatorState.h"

namespace {

using platform::AnimationGraph;
using platform::AnimatorState;

// A graph that fails to parse is recorded as a test failure with the parser's own message. The
// check is EXPECT_TRUE because the ASSERT macros return without a value and so cannot be used in a
// function that returns one.
std::shared_ptr<const AnimationGraph> MakeGraph(const std::string& json) {
    std::string error;
    auto graph = AnimationGraph::Parse(json, "test.json", error);
    EXPECT_TRUE(graph) << error;
    return graph;
}

// Runs an animator and records the operations its events call.
struct Animated {
    explicit Animated(const std::string& json) : animator(MakeGraph(json)) {}

    // The handler receives a string_view, so emplace_back builds a std::string that stays valid
    // after the call has ended.
    void Update(float seconds) {
        animator.Update(seconds,
                        [this](std::string_view operation) { events.emplace_back(operation); });
    }
    // Hands over the recorded operations and leaves the list empty, so a check sees only what was
    // fired since the previous TakeEvents.
    std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

    AnimatorState animator;
    std::vector<std::string> events;
};

// At 4 fps a frame lasts 0.25 s, so Hurt is over after 0.5 s and Death after 0.75 s. The order of
// the transitions matters: the two "any" entries stand first, with Death before Hurt, and one test
// depends on that. Hurt leaves on exit time alone, with no condition.
const char* kPlayer = R"({
  "parameters": [
    {"name": "isRunning", "type": "bool"},
    {"name": "isDeath", "type": "bool"},
    {"name": "isHit", "type": "trigger"}
  ],
  "states": [
    {"name": "Idle", "frames": ["idle_0", "idle_1"], "fps": 4},
    {"name": "Run",  "frames": ["run_0", "run_1", "run_2"], "fps": 4},
    {"name": "Hurt", "frames": ["hurt_0", "hurt_1"], "fps": 4, "loop": false},
    {"name": "Death", "frames": ["death_0", "death_1", "death_2"], "fps": 4, "loop": false}
  ],
  "entry": "Idle",
  "transitions": [
    {"from": "any", "to": "Death", "conditions": [{"parameter": "isDeath", "mode": "true"}]},
    {"from": "any", "to": "Hurt", "conditions": [{"parameter": "isHit", "mode": "trigger"}]},
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "isRunning", "mode": "true"}]},
    {"from": "Run", "to": "Idle", "conditions": [{"parameter": "isRunning", "mode": "false"}]},
    {"from": "Hurt", "to": "Idle", "hasExitTime": true}
  ],
  "events": [
    {"state": "Hurt", "frame": 0, "operation": "HurtStarted"}
  ]
})";

TEST(AnimatorState, BoolsSwitchStatesOnTheNextUpdate) {
    Animated run(kPlayer);
    EXPECT_EQ(run.animator.CurrentStateName(), "Idle");
    EXPECT_EQ(run.animator.CurrentFrameName(), "idle_0");

    EXPECT_TRUE(run.animator.SetBool("isRunning", true));
    EXPECT_EQ(run.animator.CurrentStateName(), "Idle");  // parameters act in Update
    // This update takes the transition, and its 0.25 s is not spent on the new state. If it were,
    // Run would already show run_1 and a normalised time of 1/3.
    run.Update(0.25f);
    EXPECT_TRUE(run.animator.IsInState("Run"));
    EXPECT_EQ(run.animator.CurrentFrameName(), "run_0");  // a new state starts at its first frame
    EXPECT_FLOAT_EQ(run.animator.NormalizedTime(), 0.0f);

    // 0.25 s at 4 fps is one whole frame, counted from the entry into Run.
    run.Update(0.25f);
    EXPECT_EQ(run.animator.CurrentFrameName(), "run_1");

    // Uses the overload that takes the id from ParameterIndex, so both ways of addressing a
    // parameter are covered.
    run.animator.SetBool(run.animator.ParameterIndex("isRunning"), false);
    run.Update(0.25f);
    EXPECT_EQ(run.animator.CurrentStateName(), "Idle");
}

TEST(AnimatorState, TriggerIsConsumedByTheTransitionThatUsesIt) {
    Animated run(kPlayer);
    ASSERT_TRUE(run.animator.SetTrigger("isHit"));
    EXPECT_TRUE(run.animator.GetBool("isHit"));
    // The transition, the consumption of the trigger and the event on frame 0 of Hurt all happen
    // within this one update.
    run.Update(0.1f);
    EXPECT_EQ(run.animator.CurrentStateName(), "Hurt");
    EXPECT_FALSE(run.animator.GetBool("isHit"));
    EXPECT_EQ(run.TakeEvents(), std::vector<std::string>{"HurtStarted"});

    // Consumed: the hurt pose plays once and returns to idle at its end.
    run.Update(0.25f);
    EXPECT_EQ(run.animator.CurrentFrameName(), "hurt_1");
    // Hurt has now run for 0.25 + 0.25 = 0.5 s, its full length, so the exit-time transition is
    // taken.
    run.Update(0.25f);
    EXPECT_EQ(run.animator.CurrentStateName(), "Idle");
    // One more update in Idle shows that the trigger is really gone. Were it still armed, the
    // "any" transition would lead straight back to Hurt.
    run.Update(0.25f);
    EXPECT_EQ(run.animator.CurrentStateName(), "Idle");
    EXPECT_TRUE(run.TakeEvents().empty());

    // A hit while already hurt does not restart the pose ("any" does not lead to
    // itself); the trigger waits armed and is used once the pose has ended.
    run.animator.SetTrigger("isHit");
    // Enters Hurt a second time. The HurtStarted from this entry is dropped by the next line
    // because it has been checked above.
    run.Update(0.1f);
    run.TakeEvents();
    run.animator.SetTrigger("isHit");
    run.Update(0.25f);
    EXPECT_EQ(run.animator.CurrentFrameName(), "hurt_1");
    EXPECT_TRUE(run.animator.GetBool("isHit"));
    // The pose reaches 0.5 s and goes to Idle, although the trigger is armed. Hurt cannot follow
    // in the same update, since an update takes at most one transition.
    run.Update(0.25f);
    EXPECT_EQ(run.animator.CurrentStateName(), "Idle");
    // Even a very short step is enough here, because the transition needs only the armed trigger
    // and no elapsed time.
    run.Update(0.01f);
    EXPECT_EQ(run.animator.CurrentStateName(), "Hurt");
    EXPECT_FALSE(run.animator.GetBool("isHit"));

    // ResetTrigger disarms before anything uses it.
    Animated other(kPlayer);
    // Set and reset both come before the first update, so no transition has had the chance to use
    // the trigger.
    other.animator.SetTrigger("isHit");
    EXPECT_TRUE(other.animator.ResetTrigger("isHit"));
    other.Update(0.1f);
    EXPECT_EQ(other.animator.CurrentStateName(), "Idle");
}

TEST(AnimatorState, AnyStateTransitionsComeFirstInAuthoredOrder) {
    Animated run(kPlayer);
    // Arms three transitions at once, all of them possible from Idle. The parameters are set in
    // the reverse of the authored priority, so the order of the calls cannot explain the result.
    run.animator.SetBool("isRunning", true);
    run.animator.SetTrigger("isHit");
    run.animator.SetBool("isDeath", true);
    run.Update(0.1f);
    // Death is authored before Hurt, and both "any" transitions before Idle -> Animated.
    EXPECT_EQ(run.animator.CurrentStateName(), "Death");
    EXPECT_TRUE(run.animator.GetBool("isHit"));  // not used, so still armed
    // In Death the "any" transition to Death is skipped as a transition to itself, which lets the
    // next one in order, to Hurt, be taken with the trigger still armed.
    run.Update(0.01f);
    EXPECT_EQ(run.animator.CurrentStateName(),
              "Hurt");  // and it leads out of Death at the next check
    run.animator.ResetTrigger("isHit");
    // isDeath is still true, so the "any" transition leads from Hurt back to Death without waiting
    // for the pose to end.
    run.Update(0.01f);
    ASSERT_EQ(run.animator.CurrentStateName(), "Death");

    // Death holds: the "any" transition into it does not restart it every update.
    run.Update(0.25f);
    // Two steps of 0.25 s are two frames at 4 fps, from death_0 to death_2. A restart on every
    // update would keep the state at death_0.
    run.Update(0.25f);
    EXPECT_EQ(run.animator.CurrentFrameName(), "death_2");
    run.Update(10.0f);
    EXPECT_EQ(run.animator.CurrentStateName(), "Death");
    EXPECT_EQ(run.animator.CurrentFrameName(),
              "death_2");  // a non-looping state holds its last frame
    // The normalised time goes on counting past the end while the frame is held. That separates a
    // finished state from one that is merely on its last frame.
    EXPECT_GT(run.animator.NormalizedTime(), 1.0f);
}

TEST(AnimatorState, AnyTransitionToSelfRestartsWhenAllowed) {
    Animated run(R"({
      "parameters": [{"name": "isHit", "type": "trigger"}],
      "states": [{"name": "Hurt", "frames": ["a", "b"], "fps": 4}],
      "entry": "Hurt",
      "transitions": [{"from": "any", "to": "Hurt", "canTransitionToSelf": true,
                       "conditions": [{"parameter": "isHit", "mode": "trigger"}]}],
      "events": [{"state": "Hurt", "frame": 0, "operation": "Flash"}]
    })");
    // The first update fires the events of the entry frame and then also advances by its 0.25 s,
    // so both the "Flash" and frame "b" come from this one call.
    run.Update(0.25f);
    EXPECT_EQ(run.animator.CurrentFrameName(), "b");
    EXPECT_EQ(run.TakeEvents(), std::vector<std::string>{"Flash"});  // entry
    run.animator.SetTrigger("isHit");
    // Without a restart the state would be at 0.35 s and still show "b". Seeing "a" together with
    // a new "Flash" proves that Hurt was entered again.
    run.Update(0.1f);
    EXPECT_EQ(run.animator.CurrentFrameName(), "a");
    EXPECT_EQ(run.TakeEvents(), std::vector<std::string>{"Flash"});
    run.Update(0.1f);
    EXPECT_TRUE(run.TakeEvents().empty());  // trigger consumed: no second restart
}

// The bool stays true throughout, so both transitions are open all the time. If an update followed
// the chain as far as it could, the first one would already end in C.
TEST(AnimatorState, AtMostOneTransitionPerUpdate) {
    Animated run(R"({
      "parameters": [{"name": "go", "type": "bool", "default": true}],
      "states": [{"name": "A", "frames": ["a"], "fps": 1}, {"name": "B", "frames": ["b"], "fps": 1},
                 {"name": "C", "frames": ["c"], "fps": 1}],
      "entry": "A",
      "transitions": [
        {"from": "A", "to": "B", "conditions": [{"parameter": "go", "mode": "true"}]},
        {"from": "B", "to": "C", "conditions": [{"parameter": "go", "mode": "true"}]}
      ]
    })");
    run.Update(0.01f);
    EXPECT_EQ(run.animator.CurrentStateName(), "B");
    run.Update(0.01f);
    EXPECT_EQ(run.animator.CurrentStateName(), "C");
}

TEST(AnimatorState, NumberConditionsCompareAsAuthored) {
    // One row of the table. The type decides which of intValue and floatValue is used, and the
    // other is just a filler. The condition's value is text because it is pasted into the JSON as
    // written.
    struct Case {
        const char* type;
        const char* mode;
        const char* value;
        int intValue;
        float floatValue;
        bool taken;
    };
    // The rows for greater and less include the limit itself, which must not count: 3 is not
    // greater than 3. The value 0.5 is exact in binary, so that row tests the comparison and not
    // rounding.
    const Case cases[] = {
        {"int", "greater", "3", 4, 0, true},
        {"int", "greater", "3", 3, 0, false},
        {"int", "less", "3", 2, 0, true},
        {"int", "less", "3", 3, 0, false},
        {"int", "equals", "-2", -2, 0, true},
        {"int", "equals", "-2", 2, 0, false},
        {"int", "notEquals", "0", 1, 0, true},
        {"int", "notEquals", "0", 0, 0, false},
        {"float", "greater", "0.5", 0, 0.51f, true},
        {"float", "greater", "0.5", 0, 0.5f, false},
        {"float", "less", "0.1", 0, -3.0f, true},
        {"float", "less", "0.1", 0, 0.1f, false},
    };
    for (const Case& c : cases) {
        // Names the row in failure messages, since all the rows share the same assertions.
        std::string label = std::string(c.type) + " " + c.mode + " " + c.value;
        // The graph is glued together from raw string pieces. The mode is placed between quotes,
        // but the value is not, so that it parses as a number.
        Animated run(std::string(R"({"parameters": [{"name": "p", "type": ")") + c.type + R"("}],
          "states": [{"name": "A", "frames": ["a"], "fps": 1}, {"name": "B", "frames": ["b"], "fps": 1}],
          "entry": "A",
          "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "p", "mode": ")" +
                     c.mode + R"(", "value": )" + c.value + "}]}]}");
        if (std::string(c.type) == "int") {
            // Stops the test if the setter refuses the parameter, because the transition would
            // then be judged on the default and not on the value in the row.
            ASSERT_TRUE(run.animator.SetInteger("p", c.intValue)) << label;
            EXPECT_EQ(run.animator.GetInteger("p"), c.intValue);
        } else {
            ASSERT_TRUE(run.animator.SetFloat("p", c.floatValue)) << label;
            EXPECT_FLOAT_EQ(run.animator.GetFloat("p"), c.floatValue);
        }
        run.Update(0.01f);
        // A wrong outcome is recorded without ending the loop, so one run reports all the rows
        // that compare wrongly.
        EXPECT_EQ(run.animator.IsInState("B"), c.taken)
            << label << " with " << c.intValue << "/" << c.floatValue;
    }
}

// Setters answer an unknown name or a wrong type with false and change nothing. The defaults are
// true and 7, not false and 0, so a write that slipped through, or a getter falling back to zero,
// would show.
TEST(AnimatorState, UnknownOrMismatchedParametersAreIgnored) {
    Animated run(R"({"parameters": [{"name": "isRunning", "type": "bool", "default": true},
                               {"name": "combo", "type": "int", "default": 7}],
               "states": [{"name": "A", "frames": ["a"], "fps": 1}], "entry": "A"})");
    EXPECT_FALSE(run.animator.ParameterIndex("nope").Valid());
    EXPECT_FALSE(run.animator.SetBool("nope", true));
    // A trigger and a bool are distinct types here, even though GetBool can read both.
    EXPECT_FALSE(run.animator.SetTrigger("isRunning"));
    EXPECT_FALSE(run.animator.SetInteger("isRunning", 0));
    // There is no conversion between number types either: a float is refused by an int parameter.
    EXPECT_FALSE(run.animator.SetFloat("combo", 1.0f));
    EXPECT_FALSE(run.animator.SetBool("combo", false));
    // The graph has only two parameters, so an id of 99 is out of range and has to be refused like
    // an unknown name.
    EXPECT_FALSE(run.animator.SetBool(platform::ParameterId{99}, false));
    EXPECT_TRUE(run.animator.GetBool("isRunning"));  // defaults untouched
    EXPECT_EQ(run.animator.GetInteger("combo"), 7);
    EXPECT_FALSE(run.animator.GetBool("nope"));
    // isRunning is true, yet reading it as an integer gives 0 and not 1, as a mismatched getter
    // returns zero instead of converting.
    EXPECT_EQ(run.animator.GetInteger("isRunning"), 0);
}

// Four frames at 4 fps: each update of 0.25 s moves one frame on.
const char* kAttack = R"({
  "parameters": [{"name": "Attack", "type": "bool"}],
  "states": [
    {"name": "Idle", "frames": ["i0", "i1", "i2", "i3"], "fps": 4},
    {"name": "Enemy_attack", "frames": ["a0", "a1", "a2", "a3"], "fps": 4, "loop": false}
  ],
  "entry": "Idle",
  "transitions": [
    {"from": "Idle", "to": "Enemy_attack", "conditions": [{"parameter": "Attack", "mode": "true"}]},
    {"from": "Enemy_attack", "to": "Idle", "hasExitTime": true, "exitTime": 1,
     "conditions": [{"parameter": "Attack", "mode": "false"}]}
  ],
  "events": [
    {"state": "Idle", "frame": 2, "operation": "Step"},
    {"state": "Enemy_attack", "frame": 2, "operation": "TriggerCooling"},
    {"state": "Enemy_attack", "frame": 2, "operation": "Swing"}
  ]
})";

TEST(AnimatorState, ExitTimeWaitsForTheEndOfANonLoopingState) {
    Animated run(kAttack);
    run.animator.SetBool("Attack", true);
    // Enters the attack at time 0. The times below are counted from here.
    run.Update(0.25f);
    ASSERT_TRUE(run.animator.IsInState("Enemy_attack"));
    // From now on the condition of the way back holds, so only the exit time keeps the state in
    // place.
    run.animator.SetBool("Attack", false);
    run.Update(0.5f);
    run.Update(0.25f);
    EXPECT_EQ(run.animator.CurrentFrameName(), "a3");
    EXPECT_TRUE(run.animator.IsInState("Enemy_attack"));  // normalised time 0.75
    // The attack has run 0.5 + 0.25 + 0.25 = 1 s, which is four frames at 4 fps. The normalised
    // time is 1 and meets the exit time.
    run.Update(0.25f);
    EXPECT_TRUE(run.animator.IsInState("Idle"));

    // Held past its end, the state leaves as soon as the condition holds.
    run.animator.SetBool("Attack", true);
    run.Update(0.25f);
    // Far past the end, but Attack is still true, so the state stays and holds its last frame.
    run.Update(3.0f);
    EXPECT_EQ(run.animator.CurrentFrameName(), "a3");
    run.animator.SetBool("Attack", false);
    // A non-looping state has no later exit point to wait for: once its exit time has passed, the
    // condition alone decides. A looping state differs, as the next test shows.
    run.Update(0.01f);
    EXPECT_TRUE(run.animator.IsInState("Idle"));
}

TEST(AnimatorState, ExitTimeOfALoopingStateRecursOncePerLoop) {
    Animated run(R"({
      "parameters": [{"name": "stop", "type": "bool"}],
      "states": [{"name": "Walk", "frames": ["w0", "w1", "w2", "w3"], "fps": 4},
                 {"name": "Idle", "frames": ["i0"], "fps": 1}],
      "entry": "Walk",
      "transitions": [{"from": "Walk", "to": "Idle", "hasExitTime": true, "exitTime": 0.5,
                       "conditions": [{"parameter": "stop", "mode": "true"}]}]
    })");
    // Walk lasts 1 s per loop, so with an exit time of 0.5 its exit points are at 0.5 s, 1.5 s,
    // 2.5 s and so on.
    run.Update(0.75f);  // past the first exit point with the condition false
    run.animator.SetBool("stop", true);
    // The step from 0.75 to 1.25 crosses no exit point. A plain test for "at least 0.5" would
    // leave here, even though the condition was false when 0.5 was passed.
    run.Update(0.5f);  // 1.25 s: normalised 1.25
    EXPECT_TRUE(run.animator.IsInState("Walk"));
    run.Update(0.25f);  // 1.5 s: the next exit point
    EXPECT_TRUE(run.animator.IsInState("Idle"));

    // An exit time of 0 is reached at the first check after entry.
    Animated atStart(R"({
      "parameters": [{"name": "stop", "type": "bool", "default": true}],
      "states": [{"name": "Walk", "frames": ["w0", "w1"], "fps": 4}, {"name": "Idle", "frames": ["i0"], "fps": 1}],
      "entry": "Walk",
      "transitions": [{"from": "Walk", "to": "Idle", "hasExitTime": true, "exitTime": 0,
                       "conditions": [{"parameter": "stop", "mode": "true"}]}]
    })");
    // The step is well short of a whole frame, so only the start of the state can have satisfied
    // the exit time.
    atStart.Update(0.1f);
    EXPECT_TRUE(atStart.animator.IsInState("Idle"));
}

// The steps of 0.25 and 0.125 s are exact in binary and so add up without rounding. An event
// belongs to the change of frame, not to the updates during which the frame is showing.
TEST(AnimatorState, EventFiresWhenItsFrameBecomesCurrentOncePerLoop) {
    Animated run(kAttack);
    run.Update(0.25f);
    EXPECT_EQ(run.animator.CurrentFrame(), 1);
    EXPECT_TRUE(run.TakeEvents().empty());
    run.Update(0.125f);
    EXPECT_TRUE(run.TakeEvents().empty());  // still frame 1
    run.Update(0.125f);
    EXPECT_EQ(run.animator.CurrentFrame(), 2);
    EXPECT_EQ(run.TakeEvents(), std::vector<std::string>{"Step"});
    run.Update(0.125f);
    EXPECT_TRUE(run.TakeEvents().empty());  // frame 2 again, not a new frame
    // The clock goes from 0.625 s to 1.5 s, which is six frames, and 6 modulo 4 is frame 2 again.
    for (int i = 0; i < 7; ++i) run.Update(0.125f);
    EXPECT_EQ(run.animator.CurrentFrame(), 2);  // one loop later
    EXPECT_EQ(run.TakeEvents(), std::vector<std::string>{"Step"});
}

TEST(AnimatorState, LongStepFiresSkippedFramesInOrderAndAtMostOneLoop) {
    // The events are authored from the highest frame to the lowest, so the expected order can only
    // come from the order in which frames are passed.
    Animated run(R"({
      "states": [{"name": "Spin", "frames": ["s0", "s1", "s2", "s3"], "fps": 4}],
      "entry": "Spin",
      "events": [{"state": "Spin", "frame": 3, "operation": "F3"},
                 {"state": "Spin", "frame": 1, "operation": "F1"},
                 {"state": "Spin", "frame": 0, "operation": "F0"}]
    })");
    run.Update(0.5f);  // entry frame 0, then passes frame 1 to frame 2
    EXPECT_EQ(run.TakeEvents(), (std::vector<std::string>{"F0", "F1"}));
    run.Update(0.75f);  // frame 2 -> 3 -> 0 -> 1
    EXPECT_EQ(run.TakeEvents(), (std::vector<std::string>{"F3", "F0", "F1"}));
    EXPECT_EQ(run.animator.CurrentFrameName(), "s1");
    // From frame 1 a whole number of loops ends on frame 1 again. The frames reported are 2, 3, 0
    // and 1, a single loop, which keeps a long hitch from flooding the handler.
    run.Update(25.0f);  // a hitch of 25 loops fires each frame's events once
    EXPECT_EQ(run.TakeEvents(), (std::vector<std::string>{"F3", "F0", "F1"}));
    EXPECT_EQ(run.animator.CurrentFrameName(), "s1");
}

TEST(AnimatorState, EventsOfANonLoopingStateFireOnce) {
    Animated run(kAttack);
    run.animator.SetBool("Attack", true);
    run.Update(0.1f);
    ASSERT_TRUE(run.animator.IsInState("Enemy_attack"));
    run.Update(0.25f);
    EXPECT_TRUE(run.TakeEvents().empty());  // frame 1: the strike is not done yet
    // The step is far longer than what remains of the state. Both events sit on frame 2 and fire
    // in their authored order.
    run.Update(5.0f);                       // passes frame 2 and holds frame 3
    EXPECT_EQ(run.TakeEvents(), (std::vector<std::string>{"TriggerCooling", "Swing"}));
    run.Update(5.0f);
    EXPECT_TRUE(run.TakeEvents().empty());
    EXPECT_EQ(run.animator.CurrentFrameName(), "a3");
}

TEST(AnimatorState, FrameZeroEventsFireOnEntry) {
    Animated run(R"({
      "parameters": [{"name": "go", "type": "trigger"}],
      "states": [{"name": "A", "frames": ["a0", "a1"], "fps": 4}, {"name": "B", "frames": ["b0", "b1"], "fps": 4}],
      "entry": "A",
      "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "go", "mode": "trigger"}]}],
      "events": [{"state": "A", "frame": 0, "operation": "EnterA"}, {"state": "B", "frame": 0, "operation": "EnterB"}]
    })");
    EXPECT_TRUE(run.events.empty());  // nothing before the first update
    // A step of zero length still reports the entry frame, so the event does not depend on time
    // passing.
    run.Update(0.0f);
    EXPECT_EQ(run.TakeEvents(), std::vector<std::string>{"EnterA"});
    run.Update(0.0f);
    EXPECT_TRUE(run.TakeEvents().empty());
    run.animator.SetTrigger("go");
    run.Update(0.1f);
    EXPECT_EQ(run.TakeEvents(), std::vector<std::string>{"EnterB"});
    run.Update(0.1f);
    EXPECT_TRUE(run.TakeEvents().empty());

    // Reset returns to the entry state at once, but takes no handler. Its frame 0 event therefore
    // arrives with the next update, just as after construction.
    run.animator.Reset();
    EXPECT_EQ(run.animator.CurrentStateName(), "A");
    run.Update(0.0f);
    EXPECT_EQ(run.TakeEvents(), std::vector<std::string>{"EnterA"});
}

TEST(AnimatorState, StepsThatReachAFrameBoundaryInDecimalReachItInFloat) {
    const char* graph =
        R"({"states": [{"name": "A", "frames": ["a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7"],
                                        "fps": 10}], "entry": "A",
                           "events": [{"state": "A", "frame": 7, "operation": "Seven"}]})";
    Animated sixtieths(graph);
    // Five steps are about 0.083 s, or 0.83 of a frame at 10 fps. This guards the other side:
    // tolerance for rounding must not move the frame on early.
    for (int i = 0; i < 5; ++i) sixtieths.Update(1.0f / 60.0f);
    EXPECT_EQ(sixtieths.animator.CurrentFrame(), 0);
    sixtieths.Update(1.0f / 60.0f);
    EXPECT_EQ(sixtieths.animator.CurrentFrame(), 1);

    Animated oneStep(graph);
    // 0.699999988 * 10 is 6.99999988, which plain truncation would turn into frame 6, and "Seven"
    // would not fire.
    oneStep.Update(0.7f);  // 0.699999988 as a float
    EXPECT_EQ(oneStep.animator.CurrentFrame(), 7);
    EXPECT_EQ(oneStep.TakeEvents(), std::vector<std::string>{"Seven"});
}

TEST(AnimatorState, HandlerMayResetTheAnimatorMidUpdate) {
    Animated run(R"({
      "parameters": [{"name": "go", "type": "trigger"}],
      "states": [{"name": "A", "frames": ["a0", "a1", "a2", "a3", "a4", "a5"], "fps": 4},
                 {"name": "B", "frames": ["b0"], "fps": 1}],
      "entry": "B",
      "transitions": [{"from": "B", "to": "A", "conditions": [{"parameter": "go", "mode": "trigger"}]}],
      "events": [{"state": "A", "frame": 4, "operation": "Reset"}, {"state": "A", "frame": 5, "operation": "Five"}]
    })");
    run.animator.SetTrigger("go");
    // Uses a step of zero so that A starts at time 0 and the next step can be counted from its
    // first frame.
    run.Update(0.0f);
    ASSERT_TRUE(run.animator.IsInState("A"));
    std::vector<std::string> seen;
    // Calls the animator directly, not through Animated, because the handler has to call Reset
    // from inside the update. 1.25 s at 4 fps passes frames 1 to 5, so both events are due in this
    // one step.
    run.animator.Update(1.25f, [&](std::string_view operation) {
        seen.emplace_back(operation);
        if (operation == "Reset") run.animator.Reset();
    });
    // The frames this step reached still report; nothing reads past B's one frame.
    EXPECT_EQ(seen, (std::vector<std::string>{"Reset", "Five"}));
    // The reset outlasts the update: the remaining work must not put back frame 5, which B does
    // not have.
    EXPECT_EQ(run.animator.CurrentFrameName(), "b0");
}

}  // namespace
