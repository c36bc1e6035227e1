/*
 * Runs the Animator component inside a loaded scene, from its JSON controller to the sprite, the
 * pixels on screen, the events and the log. The fixture writes a sprite sheet and a graph as
 * assets, loads a scene through the harness and steps it by kDt. Events are observed through
 * Stepper, a component on the same object that records its calls. The graph's frame length and kDt
 * together fix which scene frame shows which sprite, so the counts in the tests depend on both.
 */
#include <gtest/gtest.h>

#include "../render/SceneAssets.h"
#include "platform/animation/Animator.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/data/StateDump.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

using namespace platform;
using namespace rendertest;

namespace {

// Frame i of the strip is a solid square whose red channel is 10 * (i + 1).
Rgba StripColour(int frame) {
    // The + 1 gives frame 0 a red of 10, so that no frame is pure black. Frame 5, the last of the
    // strip, has 60.
    return {static_cast<std::uint8_t>(10 * (frame + 1)), 0, 0, 255};
}

// Idle walks frames 0..3 at 10 fps and sends "Step" on frame 2; Run shows 4 and 5.
constexpr const char* kWalker = R"({
    "parameters": [{"name": "isRunning", "type": "bool"}, {"name": "hit", "type": "trigger"}],
    "states": [
        {"name": "Idle", "frames": ["strip/0", "strip/1", "strip/2", "strip/3"], "fps": 10},
        {"name": "Run", "frames": ["strip/4", "strip/5"], "fps": 10}],
    "entry": "Idle",
    "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "isRunning", "mode": "true"}]}],
    "events": [{"state": "Idle", "frame": 2, "operation": "Step"}]
})";

// Records the frames in which its "Step" operation was called.
class Stepper : public Component {
public:
    std::vector<long long> steps;
    std::vector<int> animatorFrames;
    // Reads the animator's frame during the call, which shows that the new frame is already in
    // place when the operation runs.
    void Step() {
        steps.push_back(Time().frameCount);
        animatorFrames.push_back(GetComponent<Animator>()->State()->CurrentFrame());
    }
    // The string is the name that a graph event must use to reach the method.
    static void Declare(Declaration<Stepper>& d) { d.Operation("Step", &Stepper::Step); }
};
VARNOK_COMPONENT(Stepper);

// Writes the shared assets in the constructor, so they are there before a test loads its scene.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        // A sheet 60 pixels wide cut into frames of 10 gives six sprites, strip/0 to strip/5.
        // Dividing x by 10 yields the frame index, so each sprite has one solid colour.
        assets.Sheet(
            "strip", 60, 10, [](int x, int) { return StripColour(x / 10); },
            R"({"pixelsPerUnit": 10, "frameWidth": 10, "frameHeight": 10})");
        assets.Graph("walker", kWalker);
    }
    // The argument is pasted into the object's JSON after the Animator entry, so it must start
    // with a comma or be empty. A failed assertion in here ends only this helper, not the test
    // that called it.
    void LoadWalker(const std::string& extraComponents = R"(, "Stepper": {})") {
        h.Load(R"({"objects": [
            {"name": "OrthographicCamera", "components": {"OrthographicCamera": {"orthographicSize": 3.6}}},
            {"name": "Walker", "components": {"SpriteRenderer": {}, "Animator": {"controller": "walker"})" +
               extraComponents + "}}]}");
        walker = h.Get<Animator>("Walker");
        sprite = h.Get<SpriteRenderer>("Walker");
        ASSERT_NE(walker, nullptr);
    }

    AssetsFolder assets;
    testing_support::Harness h;
    // Set by LoadWalker alone. Tests that load a scene of their own fetch their components from
    // the harness.
    Animator* walker = nullptr;
    SpriteRenderer* sprite = nullptr;
    // The step does not divide the 0.1 s frame length, so the changes at 0.1 s and 0.2 s fall
    // clearly between two steps, for example between 0.18 s and 0.21 s.
    static constexpr float kDt =
        0.03f;  // frame 2 (0.2 s) becomes current in the 7th frame, at 0.21 s
};

TEST_F(AnimatorTest, EventCallsItsOperationOnTheFrameWhereItsFrameBecomesCurrent) {
    LoadWalker();
    auto* stepper = h.Get<Stepper>("Walker");
    // Six steps make 0.18 s, still within frame 1.
    h.RunFrames(6, kDt);
    EXPECT_TRUE(stepper->steps.empty()) << "not before frame 2 is current";
    EXPECT_EQ(walker->State()->CurrentFrame(), 1);
    h.RunFrames(1, kDt);
    EXPECT_EQ(stepper->steps, std::vector<long long>{7});
    EXPECT_EQ(stepper->animatorFrames, std::vector<int>{2});
    // The clock reaches 0.30 s, less than one 0.4 s loop, so "Step" has no reason to fire again.
    h.RunFrames(3, kDt);
    EXPECT_EQ(stepper->steps.size(), 1u);
}

TEST_F(AnimatorTest, StandsStillWhileTheTimeScaleIsZero) {
    LoadWalker();
    auto* stepper = h.Get<Stepper>("Walker");
    h.RunFrames(4, kDt);  // 0.12 s: frame 1
    ASSERT_EQ(sprite->sprite.name, "strip/1");
    h.scene->SetTimeScale(0);
    // At normal speed these 3 s would be several loops, with a number of "Step" calls.
    h.RunFrames(100, kDt);
    EXPECT_EQ(walker->State()->CurrentFrame(), 1);
    EXPECT_EQ(sprite->sprite.name, "strip/1");
    EXPECT_TRUE(stepper->steps.empty());
    h.scene->SetTimeScale(1);
    // Continues from 0.12 s and adds 0.09 s. The frame is 2 only if nothing was saved up during
    // the pause.
    h.RunFrames(3, kDt);  // 0.21 s of game time
    EXPECT_EQ(stepper->steps.size(), 1u);
    EXPECT_EQ(walker->State()->CurrentFrame(), 2);
}

TEST_F(AnimatorTest, SpriteFollowsTheStateAndFrameOnScreen) {
    LoadWalker();
    EXPECT_EQ(PixelAt(CaptureNextFrame(h, kDt), 640, 360), StripColour(0))
        << "the entry frame shows at once";
    EXPECT_EQ(sprite->sprite.name, "strip/0");
    // The capture above has already used one step, so these three end at 0.12 s and the next
    // capture at 0.15 s, both in frame 1.
    h.RunFrames(3, kDt);  // 0.12 s
    EXPECT_EQ(PixelAt(CaptureNextFrame(h, kDt), 640, 360), StripColour(1));

    walker->SetBool("isRunning", true);
    EXPECT_TRUE(walker->GetBool("isRunning"));
    // The state, the sprite and the drawn pixel all change in this one frame. A sprite updated too
    // late would still show the red of frame 1.
    Image image = CaptureNextFrame(h, kDt);
    EXPECT_TRUE(walker->IsInState("Run"));
    EXPECT_EQ(walker->CurrentStateName(), "Run");
    EXPECT_EQ(sprite->sprite.name, "strip/4");
    EXPECT_EQ(PixelAt(image, 640, 360), StripColour(4));
    // Run was entered at time 0 in the captured frame, so four steps give 0.12 s and its second
    // sprite.
    h.RunFrames(4, kDt);
    EXPECT_EQ(sprite->sprite.name, "strip/5");

    nlohmann::json dump = StateDump(*h.scene);
    for (const auto& o : dump["objects"])
        if (o["name"] == "Walker") {
            EXPECT_EQ(o["components"]["Animator"]["state"], "Run");
            EXPECT_EQ(o["components"]["Animator"]["controller"], "walker");
        }
}

TEST_F(AnimatorTest, EventsReachTheSiblingThatDeclaresThem) {
    // The graph's "Play" event reaches the particle system on the same object.
    assets.Graph(
        "burst",
        R"({"states": [{"name": "Pop", "frames": ["strip/0", "strip/1"], "fps": 10, "loop": false}],
        "entry": "Pop", "events": [{"state": "Pop", "frame": 1, "operation": "Play"}]})");
    h.Load(
        R"({"objects": [{"name": "Pop", "components": {"SpriteRenderer": {}, "Animator": {"controller": "burst"},
        "ParticleSystem": {"count": 5, "speed": 0}}}]})");
    auto* particles = h.Get<ParticleSystem>("Pop");
    // 0.09 s is still frame 0, and no particles may exist yet. The fourth step reaches 0.12 s and
    // frame 1, which sends "Play".
    h.RunFrames(3, kDt);
    EXPECT_EQ(particles->AliveCount(), 0);
    h.RunFrames(1, kDt);
    EXPECT_EQ(particles->AliveCount(), 5);
}

TEST_F(AnimatorTest, AnEventNoComponentDeclaresIsReportedOnceAtStart) {
    LoadWalker("");        // no Stepper
    // The run lasts longer than one loop, so a message written for every event sent would be
    // counted more than once.
    h.RunFrames(30, kDt);  // frame 2 comes round three times
    int lines = 0;
    for (const std::string& line : h.log.Lines())
        if (line.find("\"walker\" sends \"Step\", which no component of this object declares") !=
            std::string::npos)
            ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(AnimatorTest, UnknownParametersAreIgnoredAndLoggedOncePerName) {
    LoadWalker();
    walker->SetBool("isRuning", true);
    walker->SetBool("isRuning", true);
    // The name exists, but under another type, and is reported as a missing int parameter.
    walker->SetInteger("hit", 3);  // a trigger, not an int
    h.RunFrames(2, kDt);
    EXPECT_TRUE(walker->IsInState("Idle"));
    int misspelt = 0;
    for (const std::string& line : h.log.Lines())
        if (line.find("no bool parameter \"isRuning\"") != std::string::npos) ++misspelt;
    EXPECT_EQ(misspelt, 1);
    EXPECT_TRUE(h.log.Contains("no int parameter \"hit\""));
}

TEST_F(AnimatorTest, BrokenControllersAreLoadErrorsNamingTheFile) {
    // The sheet ends at strip/5, so strip/9 names a known sheet but no sprite in it. The next
    // graph covers the other case, a sheet that does not exist.
    assets.Graph(
        "badframe",
        R"({"states": [{"name": "A", "frames": ["strip/0", "strip/9"], "fps": 10}], "entry": "A"})");
    assets.Graph("badsheet",
                 R"({"states": [{"name": "A", "frames": ["ghost/0"], "fps": 10}], "entry": "A"})");
    assets.Graph("broken", R"({"states": [], "entry": "A"})");
    struct Case {
        const char* controller;
        const char* error;
    };
    // The controller is raw JSON, which is why the names carry their own quotes and a bare 7 can
    // stand for a wrong type. The name with "../" is turned down as a name, not reported as a file
    // that cannot be opened.
    const Case cases[] = {
        {R"("nosuch")", "animations/nosuch.json: cannot open"},
        {R"("badframe")",
         "animations/badframe.json: /states/0/frames/1: unknown sprite \"strip/9\""},
        {R"("badsheet")", "unknown sprite sheet \"ghost\""},
        {R"("broken")", "animations/broken.json"},
        {R"("../scenes/x")", "expected an animation graph name"},
        {R"(7)", "expected an animation graph name"},
    };
    for (int round = 0; round < 2; ++round)  // the second time the cached failure answers
        for (const Case& c : cases) {
            SCOPED_TRACE(c.controller);
            std::string error = h.TryLoad(
                R"({"objects": [{"name": "A", "components": {"Animator": {"controller": )" +
                std::string(c.controller) + "}}}]}");
            // The error has to give both places: the component in the scene that asked for the
            // controller and, below, the cause itself.
            EXPECT_NE(error.find("/objects/0/components/Animator/controller"), std::string::npos)
                << error;
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
}

TEST_F(AnimatorTest, AGraphIsLoadedOnceAndShared) {
    LoadWalker();
    h.Load(
        R"({"objects": [{"name": "A", "components": {"SpriteRenderer": {}, "Animator": {"controller": "walker"}}},
                           {"name": "B", "components": {"SpriteRenderer": {}, "Animator": {"controller": "walker"}}}]})");
    EXPECT_EQ(h.Get<Animator>("A")->controller.controller,
              h.Get<Animator>("B")->controller.controller);
    // Compares addresses, since two separately parsed copies would have equal contents.
    EXPECT_EQ(&h.Get<Animator>("A")->State()->Graph(), &h.Get<Animator>("B")->State()->Graph());
}

}  // namespace
