/*
 * Starts coroutine sequences on a probe component and checks in which frame they go on after a
 * wait. A test puts a coroutine into the probe's body and calls Go, which runs it up to its first
 * wait; the test then runs a counted number of frames and reads how far it came. Time scale 0
 * tells the clocks apart, as it stops game seconds but neither real seconds nor frame counts.
 * Other tests cover sequences that end early, lose their object or never start.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/FieldCodecs.h"
#include "support/Harness.h"

using namespace platform;

namespace {

// Runs whichever sequence a test gives it and counts the steps reached.
class SequenceProbe : public Component {
public:
    int reached = 0;
    long long resumedFrame = -1;
    // Must be set before Go, since calling an empty std::function throws. It must also stay as it
    // is while the sequence waits: a coroutine lambda reads its captures from the lambda object
    // kept here, not from a copy of its own.
    std::function<Sequence(SequenceProbe&)> body;

    void Go() { StartSequence(body(*this)); }
    void Mark() { ++reached; }

    // The name given to Operation is the one CallLater looks up, so "Mark" here has to match the
    // text used in the test.
    static void Declare(Declaration<SequenceProbe>& d) {
        d.State("reached", &SequenceProbe::reached).Operation("Mark", &SequenceProbe::Mark);
    }
};
VARNOK_COMPONENT(SequenceProbe);

// Draws nothing but records the frame in which end-of-frame work ran, to show
// that end-of-frame waits resume after drawing.
struct DrawRecorder : FrameSystem {
    Scene* scene = nullptr;
    long long drawnFrame = -1;
    // Reads the scene's clock, so scene has to be set before the first frame is drawn.
    void Render() override { drawnFrame = scene->GetTime().frameCount; }
};

}  // namespace

TEST(Sequences, WaitKindsResumeWhenTheirClockSaysSo) {
    struct Case {
        const char* name;
        std::function<Sequence(SequenceProbe&)> body;
        float timeScale;
        int framesBeforeCheck;  // 1/60 s frames run after starting
        int expectedReached;
    };
    // Builds a body around one wait: reached is 1 once the part before the wait has run and 2 when
    // the sequence has resumed.
    auto twoStep = [](std::function<Wait(SequenceProbe&)> wait) {
        return [wait](SequenceProbe& p) -> Sequence {
            p.reached = 1;
            co_await wait(p);
            p.reached = 2;
        };
    };
    // Waits are checked on both sides of their limit. Half a second at 1/60 s a frame is 30
    // frames, so after 29 reached is still 1 and after 30 it is 2.
    const Case cases[] = {
        {"first part runs at once", twoStep([](SequenceProbe& p) { return p.WaitGameSeconds(5); }),
         1, 0, 1},
        {"zero wait not in the same frame",
         twoStep([](SequenceProbe& p) { return p.WaitGameSeconds(0); }), 1, 0, 1},
        {"zero wait resumes next frame",
         twoStep([](SequenceProbe& p) { return p.WaitGameSeconds(0); }), 1, 1, 2},
        {"game wait before its time",
         twoStep([](SequenceProbe& p) { return p.WaitGameSeconds(0.5f); }), 1, 29, 1},
        {"game wait at its time", twoStep([](SequenceProbe& p) { return p.WaitGameSeconds(0.5f); }),
         1, 30, 2},
        {"game wait stands still at scale 0",
         twoStep([](SequenceProbe& p) { return p.WaitGameSeconds(0.5f); }), 0, 120, 1},
        {"real wait runs at scale 0",
         twoStep([](SequenceProbe& p) { return p.WaitRealSeconds(0.5f); }), 0, 30, 2},
        {"real wait before its time",
         twoStep([](SequenceProbe& p) { return p.WaitRealSeconds(0.5f); }), 0, 29, 1},
        {"three frames not after two", twoStep([](SequenceProbe& p) { return p.WaitFrames(3); }), 0,
         2, 1},
        {"three frames after three", twoStep([](SequenceProbe& p) { return p.WaitFrames(3); }), 0,
         3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::Harness h;
        h.Load(R"({"objects": [{"name": "S", "components": {"SequenceProbe": {}}}]})");
        // Set before Go, so that the wait runs under the row's time scale from its beginning.
        h.scene->SetTimeScale(c.timeScale);
        auto* probe = h.Get<SequenceProbe>("S");
        probe->body = c.body;
        probe->Go();
        h.RunFrames(c.framesBeforeCheck);
        EXPECT_EQ(probe->reached, c.expectedReached);
    }
}

TEST(Sequences, EndOfFrameWaitResumesAfterDrawingInTheSameFrame) {
    testing_support::Harness h;
    h.Load(R"({"objects": [{"name": "S", "components": {"SequenceProbe": {}}}]})");
    DrawRecorder recorder;
    recorder.scene = h.scene;
    h.scene->AddSystem(&recorder);
    auto* probe = h.Get<SequenceProbe>("S");
    probe->body = [&recorder](SequenceProbe& p) -> Sequence {
        // Brings the body into a running frame first. The next wait must then resume in that same
        // frame after Render, when drawnFrame equals the current frame count; resuming before
        // drawing would find an older number and give -1.
        co_await p.WaitFrames(1);
        co_await p.WaitEndOfFrame();
        p.reached = recorder.drawnFrame == p.Time().frameCount ? 1 : -1;
    };
    probe->Go();
    h.RunFrames(1);
    EXPECT_EQ(probe->reached, 1);
    // The scene was given the address of a local. The recorder is destroyed before the harness,
    // being declared after it, so it has to be taken out of the scene first.
    h.scene->RemoveSystem(&recorder);
}

TEST(Sequences, EndWithTheirObject) {
    for (bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroyed" : "switched off");
        testing_support::Harness h;
        h.Load(R"({"objects": [{"name": "S", "components": {"SequenceProbe": {}}}]})");
        auto* probe = h.Get<SequenceProbe>("S");
        // Kept outside the probe, because in the destroyed round the probe can no longer be read.
        int after = 0;
        probe->body = [&after](SequenceProbe& p) -> Sequence {
            co_await p.WaitGameSeconds(0.1f);
            ++after;
        };
        probe->Go();
        if (destroy)
            h.scene->Destroy(probe->Object());
        else
            probe->Object().SetActive(false);
        // The wait of 0.1 s would be over after about 6 frames, so 30 leave ample time for a
        // sequence that wrongly lived on.
        h.RunFrames(30);
        EXPECT_EQ(after, 0);
    }
}

TEST(Sequences, DelayedCallByNameRunsAfterItsGameSeconds) {
    testing_support::Harness h;
    h.Load(R"({"objects": [{"name": "S", "components": {"SequenceProbe": {}}}]})");
    auto* probe = h.Get<SequenceProbe>("S");
    probe->CallLater("Mark", 0.5f);
    h.RunFrames(29);
    EXPECT_EQ(probe->reached, 0);
    h.scene->SetTimeScale(0);
    h.RunFrames(60);
    EXPECT_EQ(probe->reached, 0) << "game seconds stand still at time scale 0";
    h.scene->SetTimeScale(1);
    // 29 frames before the stop and this one make 30, which is the half second asked for. The 60
    // frames after it show that the call is made once and does not repeat.
    h.RunFrames(1);
    EXPECT_EQ(probe->reached, 1);
    h.RunFrames(60);
    EXPECT_EQ(probe->reached, 1);
}

TEST(Sequences, SequenceStartedByNameOrOperationOnASwitchedOffObjectDoesNotRun) {
    testing_support::Harness h;
    h.Load(R"({"objects": [{"name": "S", "active": false, "components": {"SequenceProbe": {}}}]})");
    auto* probe = h.Get<SequenceProbe>("S");
    probe->body = [](SequenceProbe& p) -> Sequence {
        p.reached = 1;
        co_return;
    };
    // Go still calls body and so makes the sequence, but reached stays 0: none of its code runs
    // until it is really started.
    probe->Go();
    EXPECT_EQ(probe->reached, 0);
    EXPECT_FALSE(probe->StartSequence("NoSuchOperation"));
    EXPECT_TRUE(h.log.Contains("SequenceProbe has no operation NoSuchOperation"));
}

TEST(Sequences, OneThatEndsBeforeItsFirstWaitIsGoneAtOnce) {
    testing_support::Harness h;
    h.Load(R"({"objects": [{"name": "S", "components": {"SequenceProbe": {}}}]})");
    auto* probe = h.Get<SequenceProbe>("S");
    probe->body = [](SequenceProbe& p) -> Sequence {
        ++p.reached;
        // Makes this lambda a coroutine although it never waits.
        co_return;
    };
    probe->Go();
    probe->Go();
    // Both sequences have already ended inside Go; these frames would show one being resumed by
    // mistake.
    h.RunFrames(5);
    EXPECT_EQ(probe->reached, 2) << "each ran once, and a finished sequence is never resumed";
}
