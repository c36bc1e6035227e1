/*
 * Checks where UI elements land and what gets drawn, comparing computed rects and single pixels of
 * captured pictures against positions worked out by hand. Each test loads a small JSON scene into
 * its own game, asks for rects in output pixels with y growing downwards, and probes points chosen
 * so that one element, or the black background, decides the colour. The expected numbers rest on a
 * 1280x720 reference size, at which one authored unit is one pixel. The last test also watches the
 * layout counter, and its cases share one scene, so each starts from what the earlier ones left
 * behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "../render/RenderTestSupport.h"
#include "UiTestSupport.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"

using uitest::Near;
using uitest::PixelAt;

namespace {

// Each Image has its own plain colour, so a probed pixel tells which element is on top there.
// Panel's size is negative because its anchors span the whole parent: the size is added to that
// span, so -200 by -100 leaves 100 units free at the left and right and 50 at the top and bottom.
const char* kLayoutScene = R"({"objects": [
  {"name": "Canvas", "children": [
    {"name": "Pause", "components": {
      "UiRect": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "anchoredPosition": [-20, 20], "size": [80, 80]},
      "Image": {"color": [1, 0, 0]}}},
    {"name": "Panel", "components": {
      "UiRect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-200, -100]},
      "Image": {"color": [0, 1, 0]}},
     "children": [
      {"name": "Inner", "components": {
        "UiRect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [10, -10], "size": [50, 50]},
        "Image": {"color": [0, 0, 1]}}}]},
    {"name": "Centre", "components": {"UiRect": {"size": [100, 100]}, "Image": {"color": [1, 1, 1]}}}
  ]}]})";

// Both rects are in output pixels, already scaled. The small tolerance absorbs float rounding at
// scales that are not exact, and the trace names the element in a failure, since several rects are
// compared in a row.
void ExpectRect(platform::RectPixels got, platform::RectPixels want, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
    EXPECT_NEAR(got.w, want.w, 0.01f);
    EXPECT_NEAR(got.h, want.h, 0.01f);
}

}  // namespace

// Corner, stretched, nested and centred elements keep their places on screens of
// every size and shape; the drawn picture shows each where its rect says.
TEST(UiSystemLayout, AnchoredRectsOnManyWindowSizes) {
    struct Case {
        int w, h;
    };
    // Three 16:9 sizes change the scale alone; the wide, portrait and 4:3 ones make the width and
    // height ratios differ, which separates the blended scale from a fit to one side.
    const Case cases[] = {{1280, 720},  {1920, 1080}, {640, 360},
                          {2560, 1080}, {720, 1280},  {1024, 768}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        uitest::UiGame game(c.w, c.h);
        game.Load(kLayoutScene);
        game.Frames(1);
        const float W = static_cast<float>(c.w), H = static_cast<float>(c.h);
        // The layout blends fitting the width and the height geometrically.
        const float s = std::sqrt(W / 1280 * H / 720);
        // For example 2560x1080 gives sqrt(2 * 1.5), about 1.73, and 720x1280 gives sqrt(0.5625 *
        // 1.778) = 1, so a portrait screen keeps the authored sizes.
        EXPECT_NEAR(game.Ui().Scale(), s, 1e-4f);

        platform::RectPixels pause = game.RectOf("Canvas/Pause");
        platform::RectPixels panel = game.RectOf("Canvas/Panel");
        platform::RectPixels inner = game.RectOf("Canvas/Panel/Inner");
        platform::RectPixels centre = game.RectOf("Canvas/Centre");
        // The right edge sits 20 units in from the screen's edge and the width is 80, hence 100
        // from the right. At 1920x1080 the scale is 1.5 and the rect is 1770, 30, 120, 120.
        ExpectRect(pause, {W - 100 * s, 20 * s, 80 * s, 80 * s}, "top-right corner");
        ExpectRect(panel, {100 * s, 50 * s, W - 200 * s, H - 100 * s}, "stretched with insets");
        // Measured from Panel and not from the screen: 100 inset plus 10 offset on the left; at
        // the bottom 50 inset, then 10 offset and 50 height. At 1280x720 that is x 110, y 610.
        ExpectRect(inner, {110 * s, H - 50 * s - 60 * s, 50 * s, 50 * s},
                   "bottom-left of its parent");
        ExpectRect(centre, {W / 2 - 50 * s, H / 2 - 50 * s, 100 * s, 100 * s}, "centred");

        platform::Image picture = game.Draw();
        // Stops here on a wrong size, because the probes below are computed for a picture of this
        // width.
        ASSERT_EQ(picture.width, c.w);
        auto mid = [](platform::RectPixels r) {
            return platform::Vec2{r.x + r.w / 2, r.y + r.h / 2};
        };
        EXPECT_TRUE(Near(PixelAt(picture, mid(pause).x, mid(pause).y), 255, 0, 0));
        EXPECT_TRUE(Near(PixelAt(picture, mid(inner).x, mid(inner).y), 0, 0, 255));
        EXPECT_TRUE(Near(PixelAt(picture, mid(centre).x, mid(centre).y), 255, 255, 255));
        // Probed just inside the corner, since Centre covers the middle of Panel.
        EXPECT_TRUE(Near(PixelAt(picture, panel.x + 2, panel.y + 2), 0, 255, 0));
        EXPECT_TRUE(Near(PixelAt(picture, panel.x - 3, panel.y - 3), 0, 0, 0))
            << "outside every element";
        // The button ends 20 units before the right edge, which is still 10 pixels at the smallest
        // scale here, 0.5, so this point is clear of it.
        EXPECT_TRUE(Near(PixelAt(picture, W - 2, 2), 0, 0, 0))
            << "the margin beside the pause button";
    }
}

// Parents draw before children and later siblings on top, whole subtrees at a
// time; inactive objects and their children are not drawn.
TEST(UiSystemLayout, HierarchyOrderAndInactiveSubtrees) {
    uitest::UiGame game;
    game.Load(R"({"objects": [
      {"name": "Back", "components": {"UiRect": {"anchoredPosition": [-50, 0], "size": [300, 300]}, "Image": {"color": [1, 0, 0]}},
       "children": [{"name": "Child", "components": {"UiRect": {"anchoredPosition": [100, 0], "size": [60, 60]},
                                                    "Image": {"color": [0, 0, 1]}}}]},
      {"name": "Front", "components": {"UiRect": {"anchoredPosition": [100, 0], "size": [200, 200]}, "Image": {"color": [0, 1, 0]}}},
      {"name": "Hidden", "active": false, "components": {"UiRect": {"size": [40, 40]}, "Image": {"color": [1, 1, 0]}},
       "children": [{"name": "Under", "components": {"UiRect": {"size": [20, 20]}, "Image": {"color": [1, 0, 1]}}}]}
    ]})");
    platform::Image picture = game.Draw();
    // Child sits at x 640 - 50 + 100 = 690 inside Back, and Front covers it.
    EXPECT_TRUE(Near(PixelAt(picture, 690, 360), 0, 255, 0))
        << "a later sibling covers an earlier one's child";
    // Back spans x 440..740 and Front 640..840, so at 520 Back stands alone.
    EXPECT_TRUE(Near(PixelAt(picture, 520, 360), 255, 0, 0));
    // The parent is the inactive one; the child has no rect although its own flag was never
    // switched off.
    EXPECT_FALSE(game.Ui().RectOf(*game.Find("Hidden/Under")).has_value());

    game.Find("Front")->SetActive(false);
    picture = game.Draw();
    EXPECT_TRUE(Near(PixelAt(picture, 690, 360), 0, 0, 255)) << "a child draws over its parent";
    // 820 lies inside Front's former span but beyond Back's right edge at 740, so nothing is left
    // to draw there.
    EXPECT_TRUE(Near(PixelAt(picture, 640 + 100 + 80, 360), 0, 0, 0));
}

// Pictures: an authored one fills the rect (or keeps its shape when asked), and a
// picture set at run time from pixels replaces it.
TEST(UiSystemLayout, ImagesShowAuthoredAndRunTimePictures) {
    uitest::TempAssets assets;
    rendertest::TempDir png;
    // The picture has to be in the assets folder before the scene that names it is loaded.
    std::filesystem::copy_file(
        png.WritePng("wide.png", 4, 2, [](int, int) { return rendertest::kRed; }),
        assets.path / "sprites/wide.png");
    uitest::UiGame game(1280, 720, assets.path.string());
    game.Load(R"({"objects": [
      {"name": "Fill", "components": {"UiRect": {"anchoredPosition": [-300, 0], "size": [200, 200]},
                                      "Image": {"sprite": "sprites/wide.png"}}},
      {"name": "Fit", "components": {"UiRect": {"anchoredPosition": [300, 0], "size": [200, 200]},
                                     "Image": {"sprite": "sprites/wide.png", "preserveAspect": true}}}
    ]})");
    platform::Image picture = game.Draw();
    // Both rects span y 260..460. The fitted picture takes only y 310..410, so 270 is inside the
    // stretched one and outside the fitted one, while 320 is inside both.
    EXPECT_TRUE(Near(PixelAt(picture, 640 - 300, 360 - 90), 255, 0, 0))
        << "stretched to the whole rect";
    EXPECT_TRUE(Near(PixelAt(picture, 640 + 300, 360 - 90), 0, 0, 0))
        << "kept its 2:1 shape: 200x100";
    EXPECT_TRUE(Near(PixelAt(picture, 640 + 300, 360 - 40), 255, 0, 0)) << "centred in the rect";

    platform::Image blue;
    blue.width = 2, blue.height = 2;
    // 2 x 2 pixels at 4 bytes each make 16. Filling with 255 and then clearing red and green
    // leaves opaque blue.
    blue.rgba.assign(16, 255);
    for (int i = 0; i < 4; ++i) blue.rgba[i * 4] = 0, blue.rgba[i * 4 + 1] = 0;
    game.Get<platform::ui::UiImage>("Fill")->SetPicture(blue);
    picture = game.Draw();
    EXPECT_TRUE(Near(PixelAt(picture, 640 - 300, 360 - 90), 0, 0, 255));

    // A default Image has no pixels: it is refused with a log line naming the object, and the blue
    // picture set before must survive.
    game.Get<platform::ui::UiImage>("Fill")->SetPicture(platform::Image{});
    EXPECT_TRUE(game.GetLog().Contains("\"Fill\": an empty or incomplete picture was not shown"));
    picture = game.Draw();
    EXPECT_TRUE(Near(PixelAt(picture, 640 - 300, 360 - 90), 0, 0, 255))
        << "the picture on show stays";
}

// The layout is kept while nothing of the UI changes, and every kind of change
// still moves what the player sees: a moved anchor, a switched-off parent, a new
// label, a reparented element, an element marked destroyed, and another output size.
TEST(UiSystemLayout, KeptUntilAnInputChanges) {
    uitest::UiGame game;
    game.Load(R"({"objects": [
      {"name": "Box", "components": {"UiRect": {"size": [100, 100]}, "Image": {"color": [1, 0, 0]}},
       "children": [{"name": "Dot", "components": {"UiRect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                                              "size": [10, 10]}, "Image": {"color": [0, 0, 1]}}}]},
      {"name": "Holder", "components": {"UiRect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                                   "size": [200, 200]}}},
      {"name": "World", "components": {"SpriteRenderer": {}}}
    ]})");
    // Lets the first layouts happen before the count is taken as the baseline.
    game.Frames(2);
    const int laid = game.Ui().Layouts();
    game.Frames(10);
    EXPECT_EQ(game.Ui().Layouts(), laid) << "steady frames reuse the layout";
    game.Find("World")->GetTransform().SetPosition({3, 4});
    game.Frames(1);
    EXPECT_EQ(game.Ui().Layouts(), laid) << "a world object that moves is no input of the layout";

    platform::Scene& scene = game.GetScene();
    // Filled in by the "a new label" case and used by the two after it; the lambdas capture it by
    // reference, so they see the object once it exists.
    platform::SceneObject* label = nullptr;
    struct Case {
        const char* change;
        std::function<void()> apply;
        std::function<void()> check;
    };
    // The order matters: each case builds on the scene the previous ones changed, such as Box
    // staying at the top-left anchor from the first case on.
    const Case cases[] = {
        {"a moved anchor",
         [&] {
             game.Get<platform::ui::UiRect>("Box")->anchorMin =
                 game.Get<platform::ui::UiRect>("Box")->anchorMax = {0, 0};
         },
         [&] {
             // Box keeps its centred pivot, so anchoring it at 0, 0 puts its centre there and half
             // of its 100 units off the screen.
             ExpectRect(game.RectOf("Box"), {-50, -50, 100, 100}, "at the top-left corner");
         }},
        {"a field written after the element came",
         [&] {
             // A plain field write with no call to announce it; the layout still has to notice.
             // Box then spans 50..150, and Dot, pinned to its top-left corner, starts at 50, 50.
             game.Get<platform::ui::UiRect>("Box")->anchoredPosition = {100, 100};
         },
         [&] {
             ExpectRect(game.RectOf("Box/Dot"), {50, 50, 10, 10}, "the child follows its parent");
         }},
        {"a switched-off parent", [&] { game.Find("Box")->SetActive(false); },
         [&] { EXPECT_FALSE(game.Ui().RectOf(*game.Find("Box/Dot")).has_value()); }},
        {"a switched-on parent", [&] { scene.FindPath("Box")->SetActive(true); },
         [&] {
             ExpectRect(game.RectOf("Box/Dot"), {50, 50, 10, 10}, "back in place");
         }},
        {"a new label",
         [&] {
             label = &scene.CreateObject("Label");
             auto& rect = scene.AddComponent<platform::ui::UiRect>(*label);
             rect.anchorMin = rect.anchorMax = {1, 1};
             rect.size = {40, 20};
             scene.AddComponent<platform::ui::UiImage>(*label).color = {0, 1, 0, 1};
         },
         [&] {
             ExpectRect(game.RectOf("Label"), {1260, 710, 40, 20},
                        "centred on the bottom-right corner");
             // Only the quarter of the label at x 1260..1280, y 710..720 is on the screen, so the
             // probe goes to the middle of that part.
             EXPECT_TRUE(Near(PixelAt(game.Draw(), 1270, 715), 0, 255, 0)) << "and drawn";
         }},
        {"an element moved under another", [&] { scene.Reparent(*label, game.Find("Holder")); },
         [&] {
             // The same anchors now refer to Holder, which spans 0..200: the centre moves to 200,
             // 200, and half of 40 by 20 is taken off.
             ExpectRect(game.RectOf("Holder/Label"), {180, 190, 40, 20},
                        "placed in its new parent");
         }},
        {"an element marked destroyed", [&] { scene.Destroy(*game.Find("Holder")); },
         [&] {
             // Reads the label after its parent is marked but before the next frame runs, so the
             // pointer must not be used beyond this case.
             EXPECT_FALSE(game.Ui().RectOf(*label).has_value());
             EXPECT_TRUE(Near(PixelAt(game.Draw(), 190, 195), 0, 0, 0))
                 << "not drawn in the frame it goes";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Taken before the change, and compared before the next frame is run, so the new layout
        // has to come from the queries or drawing in the check and not from a later frame.
        const int before = game.Ui().Layouts();
        c.apply();
        c.check();
        EXPECT_GT(game.Ui().Layouts(), before);
        game.Frames(1);
    }

    // Another output size: the layout follows the output it draws into.
    platform::Log log;
    platform::RenderOptions small;
    small.headless = true;
    small.width = 640;
    small.height = 360;
    platform::Renderer other(log, small);
    other.SetCamera({0, 0}, 5, platform::Color{0, 0, 0, 1});
    other.BeginFrame();
    // Draws the same UI into a second renderer of half the size, between its BeginFrame and
    // Capture.
    game.Ui().Draw(other);
    platform::Image picture = other.Capture();
    // Box at the top-left corner, offset 100 reference pixels: at half scale its centre is at 50.
    EXPECT_TRUE(Near(PixelAt(picture, 40, 40), 255, 0, 0)) << "laid out at 640x360";
    // Asking the game again must return full-size numbers; the smaller output must not leave its
    // layout behind.
    ExpectRect(game.RectOf("Box"), {50, 50, 100, 100}, "and again at the engine's 1280x720");
}
