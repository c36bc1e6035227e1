/*
 * Checks that sprites outside the camera's view are not drawn and that objects with SleepWhenFar
 * stop running while the view is far away. Each test loads a small scene from JSON, moves the
 * camera, runs frames through the harness and then looks at the draw count, the pixel in the
 * middle of the picture or the frame counts. Moving the camera has no effect on these until a
 * frame has run.
 */
#include <gtest/gtest.h>

#include "SceneAssets.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"

using namespace platform;
using namespace rendertest;

namespace {

// Counts the frames in which its object's frame work ran.
class FrameProbe : public Component {
public:
    // Stands still while the object or a parent of it is switched off, which is how the sleeping
    // test tells sleep from mere invisibility.
    int frames = 0;
    void OnFrame() override { ++frames; }
    static void Declare(Declaration<FrameProbe>& d) { d.State("frames", &FrameProbe::frames); }
};
VARNOK_COMPONENT(FrameProbe);

// A camera of size 3.6 at x gives 100 pixels a world unit (the harness draws 1280 x 720)
// and a view 12.8 units wide: x - 6.4 to x + 6.4.
std::string SceneWith(const std::string& objects) {
    // The camera's entry ends in a comma, so objects must hold at least one object for the whole
    // to be valid JSON.
    return R"({"objects": [{"name": "Camera", "tag": "MainCamera", "components": {"OrthographicCamera": {
        "orthographicSize": 3.6, "backgroundColor": [0, 0, 0, 1]}}}, )" +
           objects + "]}";
}

class ViewCulling : public ::testing::Test {
protected:
    // The sprite files are written before any test loads a scene that names them.
    ViewCulling() {
        assets.Solid("red", kRed);
        assets.Solid("blue", kBlue);
    }
    void MoveCamera(float x) { h.Find("Camera")->GetTransform().SetPosition({x, 0}); }
    int Frames(const std::string& path) { return h.Get<FrameProbe>(path)->frames; }
    // The object's own switch, the one SleepWhenFar turns off, so ask it of the sleeper and not of
    // its children.
    bool Awake(const std::string& path) { return h.Find(path)->ActiveSelf(); }

    AssetsFolder assets;  // before the harness, which reads $VARNOK_ASSETS
    testing_support::Harness h;
};

}  // namespace

TEST_F(ViewCulling, OnlySpritesTouchingTheViewAreDrawn) {
    h.Load(SceneWith(R"(
        {"name": "Inside", "components": {"SpriteRenderer": {"sprite": "red"}}},
        {"name": "AcrossTheEdge", "position": [6.7, 0], "components": {"SpriteRenderer": {"sprite": "red"}}},
        {"name": "Right", "position": [30, 0], "components": {"SpriteRenderer": {"sprite": "blue"}}},
        {"name": "Below", "position": [0, -20], "components": {"SpriteRenderer": {"sprite": "red"}}},
        {"name": "Left", "position": [-500, 0], "components": {"SpriteRenderer": {"sprite": "red"}}})"));
    Image image = CaptureNextFrame(h);
    // AcrossTheEdge has its position at 6.7, already past the view's right edge at 6.4; it counts
    // because its picture reaches back over the edge.
    EXPECT_EQ(h.engine->Rendering().SpritesDrawn(), 2)
        << "the one inside and the one across the edge";
    EXPECT_EQ(PixelAt(image, 640, 360), kRed);

    // The view now runs from 23.6 to 36.4 and holds only the blue sprite at 30.
    MoveCamera(30);
    image = CaptureNextFrame(h);
    EXPECT_EQ(h.engine->Rendering().SpritesDrawn(), 1);
    EXPECT_EQ(PixelAt(image, 640, 360), kBlue) << "a sprite the camera comes to is drawn";
}

TEST_F(ViewCulling, ASpriteSwitchedOffAndOnKeepsItsPlaceInTheDrawingOrder) {
    h.Load(SceneWith(R"(
        {"name": "Under", "components": {"SpriteRenderer": {"sprite": "red"}}},
        {"name": "Over", "components": {"SpriteRenderer": {"sprite": "blue"}}})"));
    EXPECT_EQ(PixelAt(CaptureNextFrame(h), 640, 360), kBlue) << "the later one on top";
    for (const char* how : {"object", "renderer"}) {
        SCOPED_TRACE(how);
        if (std::string(how) == "object") {
            h.Find("Under")->SetActive(false);
            // A whole frame passes with the sprite off, so that it really leaves the drawing
            // before it comes back.
            h.RunFrames(1);
            h.Find("Under")->SetActive(true);
        } else {
            h.Get<SpriteRenderer>("Under")->SetEnabled(false);
            h.RunFrames(1);
            h.Get<SpriteRenderer>("Under")->SetEnabled(true);
        }
        // Both sprites lie at the origin. If switching on again put Under at the end of the order,
        // the middle would turn red.
        EXPECT_EQ(PixelAt(CaptureNextFrame(h), 640, 360), kBlue) << "made first, drawn first";
    }
}

TEST_F(ViewCulling, ObjectsFarOutsideTheViewSleepAndWakeAsItComes) {
    // Each sleeper wakes within margin of the view (and at most one 8-unit stretch
    // more); they are placed far enough apart for that not to matter here.
    h.Load(SceneWith(R"(
        {"name": "Near", "position": [14, 0], "components": {"SleepWhenFar": {"margin": 10}, "FrameProbe": {}},
         "children": [{"name": "Picture", "components": {"SpriteRenderer": {"sprite": "red"}, "FrameProbe": {}}}]},
        {"name": "Far", "position": [100, 0], "components": {"SleepWhenFar": {"margin": 10}, "FrameProbe": {}},
         "children": [{"name": "Picture", "components": {"SpriteRenderer": {"sprite": "blue"}, "FrameProbe": {}}}]},
        {"name": "Long", "position": [-200, 0], "components": {"SleepWhenFar": {"width": 195, "margin": 0}, "FrameProbe": {}}})"));
    // The view reaches 6.4 to each side. Near's margin starts at 14 - 10 = 4, inside it; Far's
    // starts at 90; Long runs from -200 to -200 + 195 = -5, past the left edge at -6.4.
    h.RunFrames(3);
    EXPECT_TRUE(Awake("Near"));
    EXPECT_FALSE(Awake("Far"));
    EXPECT_TRUE(Awake("Long")) << "its right end reaches into the view";
    // The probes read here are on the children, which have no SleepWhenFar of their own: a
    // sleeping parent stops them too.
    EXPECT_EQ(Frames("Near/Picture"), 3);
    EXPECT_EQ(Frames("Far/Picture"), 1) << "only the first frame, before it was placed";

    MoveCamera(100);
    h.RunFrames(3);
    EXPECT_FALSE(Awake("Near"));
    EXPECT_FALSE(Awake("Long"));
    EXPECT_TRUE(Awake("Far"));
    EXPECT_EQ(Frames("Near/Picture"), 4) << "the frame in which the view left it";
    // One frame from before the move and two after it. In the first frame after the move Far is
    // still asleep, since sleepers are switched after the frame's work has run.
    EXPECT_EQ(Frames("Far/Picture"), 3);
    Image image = CaptureNextFrame(h);
    EXPECT_EQ(PixelAt(image, 640, 360), kBlue);
    EXPECT_EQ(h.engine->Rendering().SpritesDrawn(), 1);

    // A sleeper made during play is placed in its first frame; one destroyed while
    // asleep is forgotten.
    SceneObject& late = h.scene->CreateObject("Late");
    late.GetTransform().SetPosition({300, 0});
    h.scene->AddComponent<SleepWhenFar>(late);
    h.RunFrames(1);
    EXPECT_FALSE(late.ActiveSelf());
    // Near is asleep at this point, and the camera then goes back to where it would have woken.
    h.scene->Destroy(*h.Find("Near"));
    h.RunFrames(1);
    MoveCamera(0);
    h.RunFrames(2);
    EXPECT_EQ(h.Find("Near"), nullptr);
    EXPECT_FALSE(Awake("Far"));
    EXPECT_TRUE(Awake("Long"));
}
