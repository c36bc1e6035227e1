/*
 * Counts and orders the hooks that components receive as frames run. Each probe adds its id and
 * the hook's name to a shared trace, which a test clears, fills by loading, switching or running
 * frames, and compares with the full list expected. Physics steps are 0.02 s of game time, so
 * tests that compare order run frames of that length to get one step in each. Loading already
 * creates and enables active objects, while start waits for the first frame.
 */
#include <gtest/gtest.h>

#include "platform/core/FieldCodecs.h"
#include "support/Harness.h"

using namespace platform;

namespace {

// Shared by all tests here and never emptied by a scene, so a test that compares it has to clear
// it first.
std::vector<std::string> trace;

// Records every hook it receives, tagged with its own name.
class TickProbe : public Component {
public:
    // Read from the scene text, or set by hand on a component added at run time.
    std::string id;
    int steps = 0;
    int frames = 0;

    void OnCreate() override { Note("create"); }
    void OnStart() override { Note("start"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnPhysicsStep() override {
        ++steps;
        Note("step");
    }
    void OnFrame() override {
        ++frames;
        Note("frame");
    }
    void OnDestroy() override { Note("destroy"); }

    static void Declare(Declaration<TickProbe>& d) {
        d.Field("id", &TickProbe::id)
            .State("steps", &TickProbe::steps)
            .State("frames", &TickProbe::frames);
    }

private:
    void Note(const char* what) { trace.push_back(id + ":" + what); }
};
VARNOK_COMPONENT(TickProbe);

const char* kOneProbe = R"({"objects": [{"name": "P", "components": {"TickProbe": {"id": "p"}}}]})";

}  // namespace

TEST(Ticks, PhysicsStepsPerFrameFollowGameTime) {
    struct Case {
        const char* name;
        float frame;
        float timeScale;
        int frames;
        int expectedSteps;
    };
    // Each running row covers one second of game time, for example 20 frames of 1/20 s, and 1 /
    // 0.02 gives 50 steps. At 60 fps a frame is shorter than a step, so time left over is carried
    // on and some frames have no step.
    const Case cases[] = {
        {"60 fps", 1.0f / 60, 1, 60, 50},      {"30 fps", 1.0f / 30, 1, 30, 50},
        {"20 fps", 1.0f / 20, 1, 20, 50},      {"10 fps", 0.1f, 1, 10, 50},
        {"stopped time", 1.0f / 60, 0, 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::Harness h;
        h.Load(kOneProbe);
        h.scene->SetTimeScale(c.timeScale);
        h.RunFrames(c.frames, c.frame);
        auto* probe = h.Get<TickProbe>("P");
        EXPECT_EQ(probe->steps, c.expectedSteps);
        EXPECT_EQ(probe->frames, c.frames) << "every-frame work runs whatever the time scale";
    }
}

TEST(Ticks, TenthOfASecondFrameRunsFiveStepsEachFrame) {
    testing_support::Harness h;
    h.Load(kOneProbe);
    for (int i = 0; i < 5; ++i) {
        h.RunFrames(1, 0.1f);
        // 0.1 / 0.02 = 5. Checking each frame, and not just the sum, would catch rounding that
        // gave 4 steps in one frame and 6 in the next.
        EXPECT_EQ(h.scene->PhysicsStepsLastFrame(), 5);
    }
}

TEST(Ticks, CreationEnableStartThenStepsBeforeFrameWork) {
    trace.clear();
    testing_support::Harness h;
    h.Load(R"({"objects": [{"name": "A", "components": {"TickProbe": {"id": "a"}}},
                           {"name": "B", "components": {"TickProbe": {"id": "b"}}}]})");
    // No frame has run yet. A is created and enabled before B is created, and neither has started.
    EXPECT_EQ(trace, (std::vector<std::string>{"a:create", "a:enable", "b:create", "b:enable"}));
    trace.clear();
    h.RunFrames(1, 0.02f);
    // Each phase goes through both objects before the next begins: all starts, then the step, then
    // the frame work.
    EXPECT_EQ(trace, (std::vector<std::string>{"a:start", "b:start", "a:step", "b:step", "a:frame",
                                               "b:frame"}));
}

TEST(Ticks, InactiveObjectIsCreatedWhenFirstSwitchedOn) {
    trace.clear();
    testing_support::Harness h;
    h.Load(R"({"objects": [{"name": "Panel", "active": false, "children": [
                 {"name": "Label", "components": {"TickProbe": {"id": "label"}}}]}]})");
    h.RunFrames(3, 0.02f);
    EXPECT_TRUE(trace.empty()) << "a child of an inactive parent is inactive";
    EXPECT_FALSE(h.Find("Panel/Label")->ActiveInHierarchy());
    // Label itself was never switched off; its parent alone held it back, so switching on Panel
    // brings all its first hooks, create included.
    h.Find("Panel")->SetActive(true);
    h.RunFrames(1, 0.02f);
    EXPECT_EQ(trace, (std::vector<std::string>{"label:create", "label:enable", "label:start",
                                               "label:step", "label:frame"}));
    trace.clear();
    h.Find("Panel")->SetActive(false);
    h.RunFrames(1, 0.02f);
    // The frame run after switching off adds neither a step nor frame work.
    EXPECT_EQ(trace, (std::vector<std::string>{"label:disable"}));
}

TEST(Ticks, ObjectMadeDuringAStepStartsBeforeItsFirstTick) {
    testing_support::Harness h;
    h.Load(kOneProbe);
    h.RunFrames(1, 0.02f);
    trace.clear();
    SceneObject& made = h.scene->CreateObject("Made");
    h.scene->AddComponent<TickProbe>(made).id = "m";
    // The hooks that ran when the component was added, before it had its id, are dropped here, so
    // the list below holds only the frame.
    trace.clear();
    h.RunFrames(1, 0.02f);
    // The new object starts before even the older one steps, then takes its turn after it in each
    // phase.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"m:start", "p:step", "m:step", "p:frame", "m:frame"}));
}

namespace {

// Ticks only through a base class's hook: the tick lists must still hold it.
class InheritsFrameWork : public TickProbe {
public:
    // Takes over the base's declared fields, which lets the scene text set id on this class too.
    static void Declare(Declaration<InheritsFrameWork>& d) { d.Inherit<TickProbe>(); }
};
VARNOK_COMPONENT(InheritsFrameWork);

// Overrides nothing it ticks with; switched on and off at run time.
class Quiet : public Component {
public:
    static void Declare(Declaration<Quiet>&) {}
    void OnEnable() override { trace.push_back("quiet:enable"); }
    void OnDisable() override { trace.push_back("quiet:disable"); }
};
VARNOK_COMPONENT(Quiet);

}  // namespace

TEST(Ticks, HooksInheritedFromABaseClassTickAndSwitchingRunsTheHooks) {
    trace.clear();
    testing_support::Harness h;
    h.Load(
        R"({"objects": [{"name": "I", "components": {"InheritsFrameWork": {"id": "i"}, "Quiet": {}}}]})");
    h.RunFrames(2, 0.02f);
    auto* inherited = h.Get<InheritsFrameWork>("I");
    EXPECT_EQ(inherited->steps, 2);
    EXPECT_EQ(inherited->frames, 2);

    // The flag changes only through SetEnabled, which always runs the hooks.
    trace.clear();
    auto* quiet = h.Get<Quiet>("I");
    quiet->SetEnabled(false);
    // Switching off what is already off runs no hook: the trace below has a single quiet:disable.
    quiet->SetEnabled(false);
    EXPECT_FALSE(quiet->Enabled());
    quiet->SetEnabled(true);
    // Switched off before the frame, so i:disable is the last entry and the frame adds no step for
    // it.
    inherited->SetEnabled(false);
    h.RunFrames(1, 0.02f);
    EXPECT_EQ(trace, (std::vector<std::string>{"quiet:disable", "quiet:enable", "i:disable"}));
    EXPECT_EQ(inherited->frames, 2) << "a switched-off component does no frame work";
}
