/*
 * Draws small generated pictures through a Renderer, reads the frame back and compares pixels at
 * positions worked out by hand. In the fixture's tests a picture is written as PNG and JSON into a
 * temporary folder, loaded as a sprite sheet, and drawn by a callback that runs between the start
 * of a frame and its capture. Counters such as the filled pixels are read after a frame and
 * describe that frame, so they have to be read before the next one is drawn. Tests outside the
 * fixture build their own renderers for damaged files, other aspect ratios and windows on SDL's
 * dummy driver. The overdraw tests draw one scene with culling off and again with it on, and treat
 * the first frame as the reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "RenderTestSupport.h"
#include "platform/core/Log.h"
#include "platform/data/BuildSettingsFile.h"
#include "platform/files/Pictures.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRef.h"
#include "support/HostileFiles.h"
#include "support/TempDir.h"

using namespace platform;
using namespace rendertest;

namespace {

// The clear colour as floats and, below, as the bytes a capture holds. Tests draw with the first
// and compare with the second, so the two have to change together.
constexpr Color kBackground{0, 0, 0, 1};
constexpr Rgba kBackgroundPixel{0, 0, 0, 255};

// An empty asset root is enough for a test that loads no files, as the camera test does.
RenderOptions Offscreen(int width, int height, const std::string& assetRoot = "") {
    RenderOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    options.assetRoot = assetRoot;
    return options;
}

// A 320x180 offscreen frame looking at the origin with 5 units above and below:
// 18 output pixels per world unit, the origin at pixel (160, 90).
class RendererTest : public ::testing::Test {
protected:
    // Declaration order matters: the renderer's initialiser uses log and dir, so both must come
    // before it. Members are destroyed in reverse, so the renderer also goes first.
    Log log;
    TempDir dir;
    Renderer renderer{log, Offscreen(320, 180, dir.path.string())};

    // Half the visible height is 5 units, so 10 units fill 180 rows: 18 pixels a unit, the factor
    // behind the pixel offsets in these tests.
    void SetUp() override { renderer.SetCamera({0, 0}, 5, kBackground); }

    // NAME.png of w x h from colour, with NAME.json beside it; returns the sheet's first sprite.
    Sprite MakeSheet(const std::string& name, int w, int h,
                     const std::function<Rgba(int, int)>& colour, const std::string& json) {
        // Both files have to exist before the load, which reads the picture and its description.
        // GoogleTest builds a new fixture for each test, so names like "red" can recur in
        // different tests.
        dir.WritePng(name + ".png", w, h, colour);
        if (!json.empty()) dir.WriteText(name + ".json", json);
        const SpriteSheet* sheet = renderer.LoadSpriteSheet(name + ".png");
        EXPECT_NE(sheet, nullptr);
        // at() throws when a sheet has no frames, so a test stops here instead of going on with a
        // sprite that does not exist.
        return sheet->frames.at(0);
    }
    // 4 pixels at 4 pixels per unit make a sprite of 1 x 1 unit, which is 18 output pixels a side
    // at scale 1. Scales in the tests can thus be read directly as sizes in units.
    Sprite Solid(const std::string& name, Rgba colour) {
        return MakeSheet(
            name, 4, 4, [colour](int, int) { return colour; }, R"({"pixelsPerUnit": 4})");
    }
    // Runs one whole frame. The capture sits after EndWorld, so that the world draws are in it,
    // and before Present, because SDL does not promise to keep the back buffer's contents after
    // presenting.
    Image Frame(const std::function<void()>& draw) {
        renderer.BeginFrame();
        draw();
        renderer.EndWorld();
        Image image = renderer.Capture();
        renderer.Present();
        return image;
    }
};

// The first two numbers are where the x axis goes, the next two where the y axis goes, and the
// last two the translation. With the axes left alone this only moves the sprite.
Affine2 At(Vec2 p) {
    return Affine2{1, 0, 0, 1, p.x, p.y};
}

TEST_F(RendererTest, SpriteLandsWhereTheCameraPutsItsWorldPosition) {
    Sprite green = Solid("green", kGreen);  // 1 x 1 unit, pivot in the centre
    Image image = Frame([&] { renderer.DrawSprite(green, At({2, 1})); });
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 180);
    // (2, 1) is 36 px right of and 18 px above the centre; the sprite spans 18 px.
    EXPECT_EQ(PixelAt(image, 196, 72), kGreen);
    // The sprite covers about columns 187 to 205 and rows 63 to 81, so this point and the next lie
    // one pixel inside opposite corners. A sprite off by two pixels or drawn too small would miss
    // one of them.
    EXPECT_EQ(PixelAt(image, 188, 64), kGreen);
    EXPECT_EQ(PixelAt(image, 204, 80), kGreen);
    // Half the sprite is 9 pixels, so 12 from its centre is just outside.
    EXPECT_EQ(PixelAt(image, 196 + 12, 72), kBackgroundPixel);
    EXPECT_EQ(PixelAt(image, 196, 72 + 12), kBackgroundPixel);
    EXPECT_EQ(PixelAt(image, 160, 90), kBackgroundPixel);
    EXPECT_EQ(renderer.LastWorldDrawCount(), 1);
}

// A white sprite multiplied by a tint gives the tint itself, so one capture checks both colour and
// size.
TEST_F(RendererTest, TintAndScaleApply) {
    Sprite white = Solid("white", {255, 255, 255, 255});
    Image image = Frame([&] {
        renderer.DrawSprite(white, Affine2{3, 0, 0, 2, 0, 0}, Color{0, 0, 1, 1});
    });
    // The half extents are 27 and 18 pixels: an offset of (25, 16) is just inside the corner, and
    // 29 to the right is just outside the edge.
    EXPECT_EQ(PixelAt(image, 160 + 25, 90 + 16), kBlue);  // 3 x 2 units: 54 x 36 px
    EXPECT_EQ(PixelAt(image, 160 + 29, 90), kBackgroundPixel);
}

// Left half red, right half blue: 2 x 1 units, so each half spans 18 px.
TEST_F(RendererTest, MirroringSwapsLeftAndRight) {
    // x counts the picture's own pixels, so the split at 4 falls in the middle of its 8 columns
    // and, for the centred sprite, on the pivot.
    auto halves = [](int x, int) { return x < 4 ? kRed : kBlue; };
    Sprite centred = MakeSheet("halves", 8, 4, halves, R"({"pixelsPerUnit": 4})");
    Sprite onLeftEdge =
        MakeSheet("edge", 8, 4, halves, R"({"pixelsPerUnit": 4, "pivot": [0, 0.5]})");
    // left and right are the colours expected on screen after the transform and flipX have both
    // been applied.
    struct Case {
        const char* name;
        Affine2 transform;
        bool flipX;
        Rgba left, right;
    };
    // A negative x scale and flipX each swap the sides, so using both restores them. The half turn
    // also swaps the sides, but by turning the sprite, and a negative y scale alone leaves them as
    // they are.
    const Case cases[] = {
        {"plain", At({0, 0}), false, kRed, kBlue},
        {"negative x scale", Affine2{-1, 0, 0, 1, 0, 0}, false, kBlue, kRed},
        {"flipX", At({0, 0}), true, kBlue, kRed},
        {"negative scale and flipX cancel", Affine2{-1, 0, 0, 1, 0, 0}, true, kRed, kBlue},
        {"half turn is a rotation, not a mirror", Affine2{-1, 0, 0, -1, 0, 0}, false, kBlue, kRed},
        {"negative y scale mirrors top and bottom only", Affine2{1, 0, 0, -1, 0, 0}, false, kRed,
         kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image = Frame(
            [&] { renderer.DrawSprite(centred, c.transform, {}, Material::Normal, c.flipX); });
        // Each half is 18 pixels wide, so 9 pixels from the centre is the middle of a half, well
        // away from the seam.
        EXPECT_EQ(PixelAt(image, 160 - 9, 90), c.left);
        EXPECT_EQ(PixelAt(image, 160 + 9, 90), c.right);
    }
    // A sprite mirrors about its pivot: pivoted on its left edge, it then extends leftwards.
    Image image = Frame([&] { renderer.DrawSprite(onLeftEdge, Affine2{-1, 0, 0, 1, 0, 0}); });
    // The pivot stays at column 160 and the 36 pixel sprite now reaches left to 124. Red, which
    // touches the pivot, comes first at -9 and blue follows at -27.
    EXPECT_EQ(PixelAt(image, 160 - 9, 90), kRed);
    EXPECT_EQ(PixelAt(image, 160 - 27, 90), kBlue);
    EXPECT_EQ(PixelAt(image, 160 + 9, 90), kBackgroundPixel);
    // Mirroring turns the right edge into the left one, yet the bounds must still come back
    // ordered, here from -2 to 0.
    WorldBounds bounds = SpriteBounds(onLeftEdge, Affine2{-1, 0, 0, 1, 0, 0});
    EXPECT_FLOAT_EQ(bounds.min.x, -2);
    EXPECT_FLOAT_EQ(bounds.max.x, 0);
}

// Picture rows count downwards while world y points up, so y < 2 in the picture is its upper half.
TEST_F(RendererTest, QuarterTurnRotatesCounterClockwise) {
    // Bottom half red, top half blue; turned a quarter counter-clockwise, blue points left.
    Sprite sprite = MakeSheet(
        "upright", 4, 4, [](int, int y) { return y < 2 ? kBlue : kRed; },
        R"({"pixelsPerUnit": 2})");
    // This matrix sends the x axis to (0, 1) and the y axis to (-1, 0), so what pointed up now
    // points left.
    Image image = Frame([&] { renderer.DrawSprite(sprite, Affine2{0, 1, -1, 0, 0, 0}); });
    EXPECT_EQ(PixelAt(image, 160 - 9, 90), kBlue);
    EXPECT_EQ(PixelAt(image, 160 + 9, 90), kRed);
    // The sprite is 4 pixels at 2 per unit, so 2 x 2 units. Centred on (3, 0) it reaches from x =
    // 2 and up to y = 1; the tolerance allows for rounding in the rotated corners.
    WorldBounds bounds = SpriteBounds(sprite, Affine2{0, 1, -1, 0, 3, 0});
    EXPECT_NEAR(bounds.min.x, 2, 1e-5);
    EXPECT_NEAR(bounds.max.y, 1, 1e-5);
}

// The sort layer is compared first, then the order within the layer, and only a tie in both falls
// back to the order of the calls.
TEST_F(RendererTest, SortLayerThenOrderThenSubmissionDecidesWhatShows) {
    Sprite red = Solid("red", kRed), blue = Solid("blue", kBlue);
    struct Case {
        const char* name;
        int redLayer, redOrder, blueLayer, blueOrder;
        bool redFirst;
        Rgba shown;
    };
    // Where the keys differ, the sprite expected on top is the one submitted first, so a renderer
    // that ignored layer and order would fail these rows.
    const Case cases[] = {
        {"same keys: the later submission is on top", 0, 0, 0, 0, true, kBlue},
        {"same keys, other submission order", 0, 0, 0, 0, false, kRed},
        {"higher order on top though drawn first", 0, 5, 0, 1, true, kRed},
        {"higher layer beats higher order", 1, -10, 0, 50, true, kRed},
        {"negative layers sort below", -1, 0, 0, 0, false, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image = Frame([&] {
            auto drawRed = [&] {
                // 0.2 units shift red by 3.6 pixels. The two sprites still overlap over most of
                // their width, and column 162 lies in both.
                renderer.DrawSprite(red, At({0.2f, 0}), {}, Material::Normal, false, c.redLayer,
                                    c.redOrder);
            };
            auto drawBlue = [&] {
                renderer.DrawSprite(blue, At({0, 0}), {}, Material::Normal, false, c.blueLayer,
                                    c.blueOrder);
            };
            if (c.redFirst)
                drawRed(), drawBlue();
            else
                drawBlue(), drawRed();
        });
        EXPECT_EQ(PixelAt(image, 162, 90), c.shown);
    }
}

// Flash takes only the alpha from the picture and the colour from the tint. Multiplying instead,
// as Normal does, would turn (40, 80, 20) with a yellow tint into (40, 80, 0), not full yellow.
TEST_F(RendererTest, FlashDrawsTheAlphaShapeInTheTintColour) {
    // Transparent on the left, a dark picture on the right.
    Sprite sprite = MakeSheet(
        "shape", 8, 4,
        [](int x, int) {
            return x < 4 ? kClear : Rgba{40, 80, 20, 255};
        },
        R"({"pixelsPerUnit": 4})");
    Image flashed = Frame([&] {
        renderer.DrawSprite(sprite, At({0, 0}), Color{1, 1, 0, 1}, Material::Flash);
    });
    EXPECT_EQ(PixelAt(flashed, 160 + 9, 90), (Rgba{255, 255, 0, 255}));
    EXPECT_EQ(PixelAt(flashed, 160 - 9, 90), kBackgroundPixel);
    // The same sprite drawn with a white tint shows its own colours again, so the flash did not
    // alter the loaded texture.
    Image normal = Frame([&] {
        renderer.DrawSprite(sprite, At({0, 0}), Color{1, 1, 1, 1}, Material::Normal);
    });
    EXPECT_EQ(PixelAt(normal, 160 + 9, 90), (Rgba{40, 80, 20, 255}));
}

// A missing file still gives a valid texture, so callers can draw without checking. Three loads of
// one path must give one log line.
TEST_F(RendererTest, MissingPictureIsLoggedOnceAndDrawnAsAPlaceholder) {
    EXPECT_TRUE(renderer.LoadTexture("sprites/alone.png").Valid());
    EXPECT_EQ(renderer.LoadTexture("sprites/alone.png"), renderer.LoadTexture("sprites/alone.png"));
    EXPECT_EQ(log.Count("alone.png"), 1u);
    // A sheet hands the problem to whoever asked for it instead of logging it.
    const SpriteSheet* sheet = renderer.LoadSpriteSheet("sprites/nothing-here.png");
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet->problem.find("nothing-here.png: cannot open: No such file"), std::string::npos)
        << sheet->problem;
    // The sheet and a direct load of the same path share one placeholder texture.
    EXPECT_EQ(renderer.LoadTexture("sprites/nothing-here.png"), sheet->texture);
    // The sprite is found by the file's name without its folder or extension. The copy is changed
    // below, not the sheet's own sprite.
    Sprite placeholder = *renderer.FindSprite("nothing-here");
    // At 18 pixels a unit it spans 576 pixels, more than the 320 of the output. Covering the row
    // matters because the placeholder's dark colour equals the background, which could otherwise
    // be taken for it.
    placeholder.pixelsPerUnit = 1;  // 32 units wide: covers the whole frame
    Image image = Frame([&] { renderer.DrawSprite(placeholder, At({0, 0})); });
    bool magenta = false, dark = false;
    // Every third pixel of one row is enough, as both colours only have to turn up somewhere.
    for (int x = 0; x < 320; x += 3) {
        Rgba p = PixelAt(image, static_cast<float>(x), 90);
        magenta |= p == Rgba{255, 0, 255, 255};
        dark |= p == Rgba{0, 0, 0, 255};
    }
    EXPECT_TRUE(magenta && dark);
}

// A sheet's name alone means its first frame; a slash is followed by an index from 0 or by a
// frame's name.
TEST_F(RendererTest, SpritesAreNamedBySheetIndexAndFrameName) {
    // Three 2x2 cells in a row: red, green, blue.
    dir.WritePng("strip.png", 6, 2, [](int x, int) {
        return x < 2 ? kRed : x < 4 ? kGreen : kBlue;
    });
    // Only two of the three cells have names, so the last one can be reached by its index alone.
    dir.WriteText("strip.json", R"({"pixelsPerUnit": 2, "frameWidth": 2, "frameHeight": 2,
                                   "pivot": [0.5, 0.0], "frames": ["idle", "run"]})");
    renderer.LoadSpriteSheet("strip.png");
    struct Case {
        const char* name;
        bool found;
        int x;
    };
    // x is the frame's left edge in the picture: frame 2 starts at 2 * 2 = 4. An index past the
    // end, a negative one and an unknown name find nothing and do not fall back to the first
    // frame.
    const Case cases[] = {{"strip", true, 0},     {"strip/0", true, 0},  {"strip/2", true, 4},
                          {"strip/run", true, 2}, {"strip/3", false, 0}, {"strip/walk", false, 0},
                          {"other", false, 0},    {"strip/-1", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Sprite> sprite = renderer.FindSprite(c.name);
        // This has to stop the test on a mismatch, since the lines below dereference the optional
        // whenever the case expects a sprite.
        ASSERT_EQ(sprite.has_value(), c.found);
        if (!c.found) continue;
        EXPECT_EQ(sprite->x, c.x);
        EXPECT_EQ(sprite->width, 2);
        EXPECT_EQ(sprite->pivot, (Vec2{0.5f, 0}));
    }
    // The pivot at the bottom centre: drawn at the origin, the frame stands above it.
    Image image = Frame([&] { renderer.DrawSprite(*renderer.FindSprite("strip/2"), At({0, 0})); });
    // The frame is 18 pixels high and stands on row 90, so 9 above is its middle and 9 below is
    // empty. Pivot y therefore counts up from the bottom edge.
    EXPECT_EQ(PixelAt(image, 160, 90 - 9), kBlue);
    EXPECT_EQ(PixelAt(image, 160, 90 + 9), kBackgroundPixel);
}

// A frame 16 pixels wide cannot be cut from an 8 pixel picture. The sheet then holds one frame of
// the picture's full width, and the reason is read from the sheet's problem text.
TEST_F(RendererTest, BrokenSheetDescriptionIsLoggedWithItsFileAndTheWholePictureServes) {
    dir.WritePng("broken.png", 8, 8, [](int, int) { return kRed; });
    dir.WriteText("broken.json", R"({"frameWidth": 16})");
    const SpriteSheet* sheet = renderer.LoadSpriteSheet("broken.png");
    ASSERT_EQ(sheet->frames.size(), 1u);
    EXPECT_EQ(sheet->frames[0].width, 8);
    EXPECT_NE(sheet->problem.find("broken.json"), std::string::npos) << sheet->problem;
    EXPECT_NE(sheet->problem.find("does not fit"), std::string::npos) << sheet->problem;
}

// Each sheet's picture or JSON is replaced by something hostile; resolving one of
// its sprites must fail at once with the real cause and its file, never hang or
// allocate for what a header claims.
TEST(RendererHostileFiles, SheetThatCannotBeUsedNamesItsFileAndTheReason) {
    namespace ts = testing_support;
    ts::TempDir dir;
    Log setupLog;
    Image red;
    red.width = 128;
    red.height = 64;
    // Every byte is 255, so the picture is opaque white whatever its name. Its size matters more:
    // 128 x 64 gives the 8192 frames that the "dust" case reports.
    red.rgba.assign(128 * 64 * 4, 255);
    std::filesystem::create_directories(dir.File("sprites"));
    auto png = [&](const std::string& name) {
        return SavePng(red, dir.File("sprites/" + name + ".png"), setupLog);
    };
    ASSERT_TRUE(png("good"));
    // The "torn" case cuts these bytes in half, so its file starts as a real PNG and breaks off
    // later.
    const std::string goodBytes = dir.ReadFile("sprites/good.png");
    // make creates the files just before the case is loaded. expected begins with a path relative
    // to the folder, which is put in front of it when the message is compared.
    struct Case {
        std::string sheet;
        std::function<void()> make;
        std::string expected;
    };
    // The first four cases spoil the picture itself and the last four its JSON, and the message
    // must name whichever of the two files is at fault.
    const Case cases[] = {
        {"torn",
         [&] { dir.WriteFile("sprites/torn.png", goodBytes.substr(0, goodBytes.size() / 2)); },
         "sprites/torn.png: damaged PNG"},
        {"claims",
         [&] { dir.WriteFile("sprites/claims.png", ts::PngHeaderClaiming(60000, 60000)); },
         "sprites/claims.png: 60000x60000 pixels"},
        {"fifo", [&] { ts::MakeFifo(dir.File("sprites/fifo.png")); },
         "sprites/fifo.png: not a regular file"},
        {"loop", [&] { ts::MakeLinkLoop(dir.File("sprites/loop.png")); },
         "sprites/loop.png: cannot open: Too many levels"},
        {"pipejson",
         [&] {
             // The picture is a usable one, so that loading gets as far as the JSON and the error
             // has to come from there.
             png("pipejson");
             ts::MakeFifo(dir.File("sprites/pipejson.json"));
         },
         "sprites/pipejson.json: not a regular file"},
        {"bigjson",
         [&] {
             // The text is valid JSON padded with 70000 spaces, so only its size can be the reason
             // for refusing it.
             png("bigjson");
             dir.WriteFile("sprites/bigjson.json",
                           "{\"margin\": 0" + std::string(70000, ' ') + "}");
         },
         "sprites/bigjson.json: larger than 65536 bytes"},
        {"dust",
         [&] {
             // One-pixel frames on a 128 x 64 picture make 8192, twice the limit of 4096, from a
             // description of a few bytes.
             png("dust");
             dir.WriteFile("sprites/dust.json", R"({"frameWidth": 1, "frameHeight": 1})");
         },
         "sprites/dust.json: 8192 frames, more than the 4096"},
        {"huge",
         [&] {
             // 1e400 is beyond the range of a double, whose largest value is about 1.8e308. Column
             // 16 is the number's last digit, counting the opening brace as column 1.
             png("huge");
             dir.WriteFile("sprites/huge.json", R"({"pivot": [1e400, 0]})");
         },
         "sprites/huge.json: line 1, column 16: malformed JSON: number overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        c.make();
        // Everything the timed job touches lives here. The log is declared before the renderer
        // built on it, so it is destroyed after it.
        struct Outcome {
            Log log;
            std::unique_ptr<Renderer> renderer;
            std::string error;
            bool loaded = false;
        };
        auto outcome = std::make_shared<Outcome>();
        outcome->renderer =
            std::make_unique<Renderer>(outcome->log, Offscreen(32, 32, dir.path.string()));
        // The job owns a share of the outcome and its own copies of the root and the name. Should
        // it still be running when the time is up, nothing it uses disappears along with this
        // loop's variables.
        const bool finished = ts::FinishesWithin(
            std::chrono::seconds(10), [outcome, root = dir.path.string(), name = c.sheet] {
                outcome->loaded =
                    LoadSprite(*outcome->renderer, root, name + "/0", outcome->error).has_value();
            });
        // This comes before any look at the outcome, because a job that has not finished may still
        // be writing to it.
        ASSERT_TRUE(finished) << "loading hangs";
        EXPECT_FALSE(outcome->loaded);
        EXPECT_NE(outcome->error.find("cannot use the sprite sheet " + dir.File(c.expected)),
                  std::string::npos)
            << outcome->error;
    }
    // The good sheet still loads beside them.
    Renderer renderer(setupLog, Offscreen(32, 32, dir.path.string()));
    std::string error;
    EXPECT_TRUE(LoadSprite(renderer, dir.path.string(), "good/0", error)) << error;
}

// An unusable font gives an invalid id, unlike a missing picture, which gets a placeholder. The
// reason must be the same whether it is asked for or logged.
TEST(RendererHostileFiles, FontThatCannotBeUsedNamesItsFileAndTheReason) {
    namespace ts = testing_support;
    ts::TempDir dir;
    const std::string realFont = platform::FindAssetsRoot() + "/fonts/DejaVuSans-Bold.ttf";
    std::filesystem::create_directories(dir.File("fonts"));
    // A real font sits beside the bad files, so the same folder and path form can be shown to work
    // at the end.
    std::filesystem::copy_file(realFont, dir.File("fonts/good.ttf"));
    dir.WriteFile("fonts/empty.ttf", "");
    dir.WriteFile("fonts/garbage.ttf", std::string(4096, 'x'));
    std::filesystem::create_directory(dir.File("fonts/folder.ttf"));
    ts::MakeLinkLoop(dir.File("fonts/loop.ttf"));
    ts::MakeFifo(dir.File("fonts/fifo.ttf"));
    struct Case {
        std::string font;
        std::string reason;
    };
    const Case cases[] = {
        {"empty.ttf", "an empty file"},
        {"garbage.ttf", "not a usable font"},
        {"folder.ttf", "not a regular file"},
        {"loop.ttf", "cannot open: Too many levels of symbolic links"},
        {"fifo.ttf", "not a regular file"},
        {"missing.ttf", "cannot open: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        struct Outcome {
            Log log;
            std::unique_ptr<Renderer> renderer;
            std::string problem;
            FontId font;
        };
        auto outcome = std::make_shared<Outcome>();
        outcome->renderer =
            std::make_unique<Renderer>(outcome->log, Offscreen(32, 32, dir.path.string()));
        ASSERT_TRUE(ts::FinishesWithin(std::chrono::seconds(10), [outcome,
                                                                  path = "fonts/" + c.font] {
            // One query and loads at two sizes all go to the same file. The second size must not
            // log the failure again, so the file is what counts, not the pair of file and size.
            outcome->problem = outcome->renderer->FontProblem(path);
            outcome->font = outcome->renderer->LoadFont(path, 24);
            outcome->renderer->LoadFont(path, 32);
        })) << "loading hangs";
        // rfind with position 0 can match only at the start, so the problem has to begin with the
        // full path and the reason, while more text may follow.
        EXPECT_EQ(outcome->problem.rfind(dir.File("fonts/" + c.font) + ": " + c.reason, 0), 0u)
            << outcome->problem;
        EXPECT_FALSE(outcome->font.Valid());
        // This also guards the index on the next line: with no line in the log, the test stops
        // here.
        ASSERT_EQ(outcome->log.Lines().size(), 1u) << "one line for the file, whatever the sizes";
        EXPECT_EQ(outcome->log.Lines()[0], "Cannot use the font " + outcome->problem);
    }
    // A new log, so that an empty one speaks for the good font alone.
    Log log;
    Renderer renderer(log, Offscreen(32, 32, dir.path.string()));
    EXPECT_EQ(renderer.FontProblem("fonts/good.ttf"), "");
    EXPECT_TRUE(renderer.LoadFont("fonts/good.ttf", 24).Valid());
    EXPECT_TRUE(renderer.LoadFont("fonts/good.ttf", 48).Valid());
    EXPECT_TRUE(log.Lines().empty());
}

// The view reaches about 8.9 units to each side, so a rectangle at x = 100 cannot be seen. It must
// not be counted either, which leaves 2 of the 3 draws.
TEST_F(RendererTest, WorldRectsAndLinesAreDrawnAndOffscreenOnesCulled) {
    Image image = Frame([&] {
        renderer.DrawWorldRect({-2, 0}, {1, 1}, Color{0, 1, 0, 1});
        renderer.DrawWorldLine({0, -4}, {0, 4}, Color{1, 0, 0, 1});
        renderer.DrawWorldRect({100, 0}, {1, 1}, Color{0, 1, 0, 1});
    });
    EXPECT_EQ(PixelAt(image, 160 - 36, 90), kGreen);
    // 36 pixels down is 2 units below the origin, well within a line that runs from -4 to 4.
    EXPECT_EQ(PixelAt(image, 160, 90 + 36), kRed);
    EXPECT_EQ(renderer.LastWorldDrawCount(), 2);
}

// Screen draws take output pixels counted from the top left corner and ignore the camera.
TEST_F(RendererTest, ScreenDrawsGoOverTheWorld) {
    Sprite red = Solid("red", kRed), white = Solid("white", {255, 255, 255, 255});
    Image image = Frame([&] {
        // Even a very high layer and order only sort the sprite among world draws, so the blue
        // rectangle still covers it at the centre.
        renderer.DrawSprite(red, At({0, 0}), {}, Material::Normal, false, 1000, 1000);
        renderer.DrawScreenRect({150, 80, 20, 20}, Color{0, 0, 1, 1});  // flushes the world first
        renderer.DrawScreenSprite(white, {0, 0, 10, 10}, Color{0, 1, 0, 1});
        // The last argument asks for an outline: the left edge at column 40 is white while the
        // middle at (50, 50) keeps the background.
        renderer.DrawScreenRect({40, 40, 20, 20}, Color{1, 1, 1, 1}, false);
    });
    EXPECT_EQ(PixelAt(image, 160, 90), kBlue);
    EXPECT_EQ(PixelAt(image, 5, 5), kGreen);
    EXPECT_EQ(PixelAt(image, 40, 50), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(image, 50, 50), kBackgroundPixel);
}

// One id is followed through its life: created, given another size, refused bad data, then
// released.
TEST_F(RendererTest, CreatedTexturesUpdateInPlaceAndMayChangeSize) {
    Image picture{2, 2, std::vector<std::uint8_t>(16, 255)};
    TextureId texture = renderer.CreateTexture(picture);
    ASSERT_TRUE(texture.Valid());
    // 4 x 1 needs 16 bytes just as 2 x 2 does, so the size has to come from the width and height
    // and cannot be told from the byte count.
    Image bigger{4, 1, std::vector<std::uint8_t>(16, 0)};
    // Each pixel has 4 bytes in the order red, green, blue, alpha. Setting the third and fourth
    // makes it opaque blue.
    for (int i = 0; i < 4; ++i) bigger.rgba[i * 4 + 2] = bigger.rgba[i * 4 + 3] = 255;
    ASSERT_TRUE(renderer.UpdateTexture(texture, bigger));
    EXPECT_EQ(renderer.TextureSize(texture), (SizePixels{4, 1}));
    Image image = Frame([&] { renderer.DrawScreenTexture(texture, {0, 0, 40, 10}); });
    EXPECT_EQ(PixelAt(image, 30, 5), kBlue);
    // A 4 x 4 picture needs 64 bytes. With 3 the update must be refused, since copying would read
    // past the end of the buffer.
    EXPECT_FALSE(renderer.UpdateTexture(
        texture, Image{4, 4, std::vector<std::uint8_t>(3)}));  // too few bytes
    // A released id can still be asked about and reports a zero size.
    renderer.ReleaseTexture(texture);
    EXPECT_EQ(renderer.TextureSize(texture), (SizePixels{}));
    EXPECT_FALSE(renderer.CreateTexture(Image{}).Valid());
}

// The shake is part of the camera's conversion, so WorldToScreen shows it without a frame being
// drawn.
TEST_F(RendererTest, CameraShakeMovesTheDrawnWorldAndSettles) {
    renderer.Shake().Shake(1.0f, 10, 0.1f, 0.2f);
    renderer.UpdateShake(0.1f);
    EXPECT_NE(renderer.WorldToScreen({0, 0}), (Vec2{160, 90}));
    // The steps add up to 0.35, by when the shake is over. The comparison is exact, so the offset
    // must be gone, not merely small.
    renderer.UpdateShake(0.25f);
    EXPECT_EQ(renderer.WorldToScreen({0, 0}), (Vec2{160, 90}));
}

// The camera keeps its visible height; the visible width follows the output's aspect.
TEST(RendererCamera, WorldToScreenRoundTripsOnEveryAspect) {
    struct Case {
        const char* name;
        int width, height;
        float visibleWidth;
    };
    // 10 units are visible from top to bottom in each case, and the width is that times the
    // aspect: about 17.8 units at 16:9 but only 5.625 in portrait.
    const Case cases[] = {{"16:9", 1280, 720, 10 * 16.0f / 9},
                          {"4:3", 960, 720, 10 * 4.0f / 3},
                          {"21:9", 1680, 720, 10 * 21.0f / 9},
                          {"portrait", 720, 1280, 10 * 9.0f / 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        Renderer renderer(log, Offscreen(c.width, c.height));
        // The camera is off the origin, so a conversion that forgot the camera's position would
        // fail.
        renderer.SetCamera({3, -2}, 5, kBackground);
        EXPECT_EQ(renderer.OutputSize(), (SizePixels{c.width, c.height}));
        EXPECT_NEAR(renderer.VisibleWorldSize().x, c.visibleWidth, 1e-3);
        EXPECT_NEAR(renderer.VisibleWorldSize().y, 10, 1e-4);
        Vec2 centre = renderer.WorldToScreen({3, -2});
        EXPECT_NEAR(centre.x, c.width / 2.0f, 1e-3);
        EXPECT_NEAR(centre.y, c.height / 2.0f, 1e-3);
        // The top edge is at -2 + 5 = 3 because world y points up, while screen rows count down
        // from 0.
        Vec2 topLeft = renderer.WorldToScreen({3 - c.visibleWidth / 2, 3});
        EXPECT_NEAR(topLeft.x, 0, 1e-2);
        EXPECT_NEAR(topLeft.y, 0, 1e-2);
        // (100, -40) is far outside the view, so neither conversion may clamp its result to the
        // screen.
        for (Vec2 p : {Vec2{0, 0}, Vec2{-7.5f, 11.25f}, Vec2{100, -40}}) {
            Vec2 back = renderer.ScreenToWorld(renderer.WorldToScreen(p));
            EXPECT_NEAR(back.x, p.x, 1e-3);
            EXPECT_NEAR(back.y, p.y, 1e-3);
        }
    }
}

}  // namespace

namespace {

// A window on SDL's dummy video driver: the same drawing reaches a window's renderer,
// and F11 toggles fullscreen without losing the drawable size.
TEST(RendererWindow, DrawsInAWindowAndTogglesFullscreenOnF11) {
    // SDL reads this variable when its video part starts, so it has to be set before the renderer
    // is built. The last argument replaces a value that is already there.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    Log log;
    RenderOptions options;
    options.width = 640;
    options.height = 360;
    Renderer renderer(log, options);
    // A renderer without a window would prove nothing here. The last log line is printed to show
    // why none was opened.
    ASSERT_FALSE(renderer.Headless()) << (log.Lines().empty() ? "" : log.Lines().back());
    EXPECT_GT(renderer.OutputSize().width, 0);
    renderer.SetCamera({0, 0}, 5, Color{0, 0, 1, 1});
    renderer.BeginFrame();
    renderer.DrawWorldRect({0, 0}, {2, 2}, Color{1, 0, 0, 1});
    renderer.EndWorld();
    Image image = renderer.Capture();
    // The centre is worked out from the real output size and not from the 640 x 360 asked for.
    SizePixels size = renderer.OutputSize();
    EXPECT_EQ(PixelAt(image, size.width / 2.0f, size.height / 2.0f), kRed);
    EXPECT_EQ(PixelAt(image, 2, 2), kBlue);
    renderer.Present();
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    // The first press enters fullscreen and the second leaves it. True means the renderer took the
    // event; a key it does not handle gives false.
    EXPECT_TRUE(renderer.HandleWindowEvent(f11));
    EXPECT_TRUE(renderer.HandleWindowEvent(f11));
    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    other.key.keysym.sym = SDLK_a;
    EXPECT_FALSE(renderer.HandleWindowEvent(other));
}

// A window opens at the largest 16:9 size within 85% of the display (so its
// bottom never falls off a small screen), remembers its size and fullscreen
// between runs, and fullscreen fills the display even without a window manager.
TEST(RendererWindow, OpensToFitTheDisplayAndRemembersItsSizeAndFullscreen) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Started here so that the display can be measured before any renderer exists. SDL counts
    // these starts, so a renderer closing down does not end video for the test; the call at the
    // end gives this one back.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    SDL_Rect usable{}, display{};
    SDL_GetDisplayUsableBounds(0, &usable);
    SDL_GetDisplayBounds(0, &display);
    // For a usable area of 1024 x 768 the width allows 870.4 and the height 1160.5, so the window
    // is 870 wide and 489 high. The height follows from the width already cut to a whole number,
    // an order the renderer has to share for an exact match.
    const int fitWidth = static_cast<int>(std::min(usable.w * 0.85f, usable.h * 0.85f * 16 / 9));
    const SizePixels fitted{fitWidth, static_cast<int>(fitWidth * 9.0f / 16)};
    testing_support::TempDir folder;
    Log log;
    RenderOptions options;
    options.windowStateFile = folder.File("window.json");
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    {
        // This renderer goes out of scope while fullscreen, so the next one can show what the
        // state file kept.
        Renderer fresh(log, options);
        ASSERT_FALSE(fresh.Headless());
        EXPECT_EQ(fresh.OutputSize(), fitted) << "a fresh start fits the display";
        fresh.HandleWindowEvent(f11);
        EXPECT_TRUE(fresh.Fullscreen());
        EXPECT_EQ(fresh.OutputSize(), (SizePixels{display.w, display.h}))
            << "the whole screen, not cropped";
    }
    {
        Renderer again(log, options);
        EXPECT_TRUE(again.Fullscreen()) << "fullscreen is remembered";
        again.HandleWindowEvent(f11);
        EXPECT_FALSE(again.Fullscreen());
        // The window's size must be kept apart from the fullscreen output; otherwise the window
        // would come back as large as the display.
        EXPECT_EQ(again.OutputSize(), fitted) << "back to the remembered window size";
    }
    {
        // The command line's --fullscreen and --windowed win over what was left.
        folder.WriteFile("window.json", R"({"width": 640, "height": 360, "fullscreen": true})");
        // Each half saves the opposite of what its option asks for, so the result can only come
        // from the option. With the option left alone, as above, the file decides.
        RenderOptions windowed = options;
        windowed.fullscreen = false;
        EXPECT_FALSE(Renderer(log, windowed).Fullscreen());
        folder.WriteFile("window.json", R"({"width": 640, "height": 360, "fullscreen": false})");
        RenderOptions full = options;
        full.fullscreen = true;
        EXPECT_TRUE(Renderer(log, full).Fullscreen());
    }
    // One file has sizes out of range, one is not JSON, and one is valid JSON but a list instead
    // of an object. Each must still open a window of reasonable size.
    for (const char* saved :
         {R"({"width": 99999, "height": 10, "fullscreen": false})", "not json", "[1, 2]"}) {
        SCOPED_TRACE(saved);
        folder.WriteFile("window.json", saved);
        Renderer odd(log, options);
        SizePixels size = odd.OutputSize();
        EXPECT_LE(size.width, usable.w);
        EXPECT_LE(size.height, usable.h);
        EXPECT_GE(size.height, 180) << "never smaller than a usable window";
        EXPECT_FALSE(odd.Fullscreen());
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

// World sprites are drawn as runs of the cells of their picture that hold
// something, and opaque runs hide what lies behind them (the clear colour too):
// the picture is the one drawn whole, with fewer pixels filled.
TEST_F(RendererTest, LeavesOutEmptyAndHiddenPixelsWithTheSamePicture) {
    // A sky that covers the output, a hill strip (transparent sky above a bumpy
    // ridge, opaque ground below), and a half-transparent cloud in front.
    Sprite sky = MakeSheet(
        "sky", 4, 64,
        [](int, int y) {
            return Rgba{40, 80, static_cast<std::uint8_t>(120 + y), 255};
        },
        R"({"pixelsPerUnit": 18})");
    Sprite hill = MakeSheet(
        "hill", 108, 64,
        [](int x, int y) {
            // Columns 0 to 7 have the ridge at row 30, 8 to 15 at 36 and 16 to 23 at 42, then it
            // starts over.
            int ridge = 30 + (x / 8 % 3) * 6;  // the ridge rises and falls every 8 pixels
            if (y < ridge) return kClear;
            // From the ridge to row 43 the hill is half transparent and lets the sky through; only
            // from row 44 down can it hide anything. The strip so holds empty, mixed and opaque
            // parts at once.
            return y < 44 ? Rgba{0, 160, 0, 128}
                          : Rgba{static_cast<std::uint8_t>(x * 2), 120, 40, 255};
        },
        R"({"pixelsPerUnit": 18, "pivot": [0.5, 0]})");
    Sprite cloud = MakeSheet(
        "cloud", 48, 16,
        [](int x, int y) {
            // An ellipse about 28 pixels wide and 14 high, which leaves the corners of the 48 x 16
            // picture empty.
            return (x - 24) * (x - 24) + 4 * (y - 8) * (y - 8) < 200 ? Rgba{255, 255, 255, 160}
                                                                     : kClear;
        },
        R"({"pixelsPerUnit": 18})");
    struct Case {
        const char* what;
        float scale;
        bool flip;
        double worstShare;  // share of pixels allowed to differ (a fractional scale samples a run's
                            // edge a pixel off)
    };
    // A share of 0 allows no differing pixel at all, while 0.01 allows 576 of the 57600.
    const Case cases[] = {{"a texture pixel a pixel", 1, false, 0},
                          {"twice the size", 2, false, 0},
                          {"mirrored", 1, true, 0},
                          {"a fractional size", 1.7f, false, 0.01}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto draw = [&] {
            // 4 pixels at 18 per unit, stretched 100 times, are about 22 units wide, and the
            // height is about 10.7, so the sky covers the visible 17.8 x 10.
            renderer.DrawSprite(sky, Affine2{100, 0, 0, 3, 0, 0}, {}, Material::Normal, false, -20);
            // A strip is 108 / 18 = 6 units wide, so strips 6 units apart touch without a gap.
            // Multiplying x by the scale keeps them touching at the other sizes.
            for (float x : {-6.0f, 0.0f, 6.0f})  // strips side by side across the output
                renderer.DrawSprite(hill, Affine2{c.scale, 0, 0, c.scale, x * c.scale, -5}, {},
                                    Material::Normal, c.flip, -10);
            renderer.DrawSprite(cloud, Affine2{c.scale, 0, 0, c.scale, 1, 2}, {}, Material::Normal,
                                false, -5);
        };
        // The frame with nothing left out is the reference. Its pixel count is read before the
        // second frame replaces it.
        renderer.SetOverdrawCulling(false);
        Image whole = Frame(draw);
        const double wholePixels = renderer.Filled().pixels;
        renderer.SetOverdrawCulling(true);
        std::vector<DrawCall> calls;
        // The renderer is given a pointer to a local vector, so recording is switched off again
        // right after the frame, before the vector goes away.
        renderer.RecordCalls(&calls);
        Image cut = Frame(draw);
        renderer.RecordCalls(nullptr);
        const double cutPixels = renderer.Filled().pixels;

        ASSERT_EQ(cut.rgba.size(), whole.rgba.size());
        // SDL's blending rounds a half-transparent pixel a step differently when a
        // copy is clipped at the output's edge, so a step or two does not count.
        size_t differing = 0;
        // Moves four bytes at a time and compares red, green and blue. The conditions are joined
        // by "or", so a pixel counts once however many of its channels differ.
        for (size_t i = 0; i < cut.rgba.size(); i += 4)
            differing += std::abs(cut.rgba[i] - whole.rgba[i]) > 2 ||
                         std::abs(cut.rgba[i + 1] - whole.rgba[i + 1]) > 2 ||
                         std::abs(cut.rgba[i + 2] - whole.rgba[i + 2]) > 2;
        EXPECT_LE(static_cast<double>(differing), c.worstShare * 320 * 180)
            << differing << " pixels differ";
        // An unchanged picture alone would also pass with culling that does nothing, so at least a
        // fifth of the filled pixels must be saved.
        EXPECT_LT(cutPixels, 0.8 * wholePixels) << "cut " << cutPixels << ", whole " << wholePixels;
        EXPECT_TRUE(std::none_of(calls.begin(), calls.end(), [](const DrawCall& d) {
            return d.kind == DrawCall::Kind::Clear;
        })) << "the sky hides the clear colour";
        // The sky, three hills and the cloud: the count is of sprites drawn and not of the runs
        // each one is cut into.
        EXPECT_EQ(renderer.LastWorldDrawCount(), 5);
    }
}

// A picture is summarised in cells of 8 pixels; at its right and bottom edges they
// are cut short. Each such cell is read as what it holds (empty, opaque, or mixed,
// which hides nothing behind it), so the picture drawn is the one drawn whole, and its
// Flash silhouette has the picture's shape.
TEST_F(RendererTest, CellsCutShortAtAPicturesEdgesDrawAsTheyHold) {
    // Clear in the first whole cell, a half-transparent pixel low down, opaque else.
    auto colour = [](int x, int y) {
        if (x < 8 && y < 8) return kClear;
        // Only the 13 x 11 and 9 x 17 pictures are large enough to hold this pixel. It makes an
        // otherwise opaque cell mixed.
        if (x == 3 && y == 9) return Rgba{255, 255, 255, 128};
        // The largest coordinate is 19, and 19 * 12 = 228 still fits a byte.
        return Rgba{static_cast<std::uint8_t>(x * 12), static_cast<std::uint8_t>(y * 12), 200, 255};
    };
    Sprite backdrop = Solid("backdrop", {200, 0, 0, 255});
    // 13 x 11 leaves cells 5 wide and 3 high at its edges, and 9 x 17 leaves single columns and
    // rows. The last three are less than a cell in at least one direction, down to a single clear
    // pixel.
    const struct { int w, h; } sizes[] = {{13, 11}, {9, 17}, {20, 3}, {3, 20}, {1, 1}};
    for (const auto& size : sizes) {
        const std::string name = "edge" + std::to_string(size.w) + "x" + std::to_string(size.h);
        SCOPED_TRACE(name);
        // Pivot (0, 1) is the picture's top left corner, so drawn at the origin its first pixel
        // falls on (160, 90) and one picture pixel fills one output pixel.
        Sprite picture =
            MakeSheet(name, size.w, size.h, colour, R"({"pixelsPerUnit": 18, "pivot": [0, 1]})");
        auto draw = [&](Material material) {
            // The inner function runs after the outer call has returned, so material is copied; a
            // reference to the parameter would no longer be valid by then.
            return [&, material] {
                renderer.DrawSprite(backdrop, Affine2{100, 0, 0, 100, 0, 0}, {}, Material::Normal,
                                    false, -20);
                renderer.DrawSprite(picture, At({0, 0}), Color{1, 1, 0, 1}, material);
            };
        };
        for (Material material : {Material::Normal, Material::Flash}) {
            renderer.SetOverdrawCulling(false);
            Image whole = Frame(draw(material));
            renderer.SetOverdrawCulling(true);
            Image cut = Frame(draw(material));
            EXPECT_TRUE(cut.rgba == whole.rgba)
                << (material == Material::Flash ? "flashed" : "normal");
            if (material != Material::Flash) continue;
            // The flashed picture's top-left pixel sits at the output's centre; its
            // opaque pixels are the tint, its clear ones the backdrop.
            const int left = 160, top = 90;
            for (int y = 0; y < size.h; ++y)
                for (int x = 0; x < size.w; ++x) {
                    // Clear pixels show the backdrop and opaque ones the tint. The
                    // half-transparent pixel is compared with itself and so passes here; the
                    // comparison with the whole frame above is what covers it.
                    const Rgba expected = colour(x, y).a == 0     ? Rgba{200, 0, 0, 255}
                                          : colour(x, y).a == 255 ? Rgba{255, 255, 0, 255}
                                                                  : PixelAt(cut, left + x, top + y);
                    ASSERT_EQ(PixelAt(cut, left + x, top + y), expected) << x << ", " << y;
                }
        }
    }
}

// A backdrop seen only between walls and a pillar in front (three covered spans in
// every row) draws only the gaps, as parts of the picture the whole backdrop is drawn
// from, so the frame is the one drawn with nothing left out, pixel for pixel.
TEST_F(RendererTest, DrawsOnlyTheGapsOfABackdropBetweenOpaqueParts) {
    Sprite backdrop = MakeSheet(
        "backdrop", 320, 192,
        [](int x, int y) {
            // Blue alternates between 0 and 200 from pixel to pixel like a chessboard. A part
            // drawn one pixel off would flip it everywhere, which the exact comparison cannot
            // miss.
            return Rgba{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                        static_cast<std::uint8_t>((x + y) % 2 * 200), 255};
        },
        R"({"pixelsPerUnit": 18})");      // 1:1 at scale 1, over the whole output
    Sprite wall = Solid("wall", kGreen);  // 18 output pixels a side at scale 1
    struct Case {
        const char* what;
        float scale;
        bool flip;
        Color tint;
    };
    const Case cases[] = {{"drawn 1:1 from its texture", 1, false, {}},
                          {"from its picture at twice the size", 2, false, {}},
                          {"mirrored", 1, true, {}},
                          {"tinted", 1, false, Color{0.5f, 0.8f, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto draw = [&] {
            renderer.DrawSprite(backdrop, Affine2{c.scale, 0, 0, c.scale, 0, 0}, c.tint,
                                Material::Normal, c.flip, -20);
            // Each pair is a range of output columns turned into a scale and a centre in units. 0
            // to 60 becomes a width of 60 / 18 = 3.33 centred on (30 - 160) / 18 = -7.22. A height
            // of 10 units covers all rows.
            for (auto [from, to] : {std::pair{0, 60}, std::pair{140, 180}, std::pair{260, 320}})
                renderer.DrawSprite(wall, Affine2{(to - from) / 18.0f, 0, 0, 10,
                                                  ((from + to) / 2.0f - 160) / 18.0f, 0});
        };
        renderer.SetOverdrawCulling(false);
        Image whole = Frame(draw);
        renderer.SetOverdrawCulling(true);
        Image cut = Frame(draw);
        ASSERT_EQ(cut.rgba.size(), whole.rgba.size());
        EXPECT_TRUE(cut.rgba == whole.rgba);
        EXPECT_EQ(PixelAt(cut, 100, 90), PixelAt(whole, 100, 90));
        // The walls take 160 columns and the gaps the other 160, so one screen of 57600 pixels is
        // enough. The margin of 2% leaves room for small overlaps, while a backdrop drawn whole
        // would come to 1.5 screens.
        EXPECT_LE(renderer.Filled().pixels, 1.02 * 320 * 180)
            << "the walls and the two gaps between them, once";
    }
}

// Whatever a frame leaves out, the next frame still starts from the clear colour
// where nothing covers it, and an opaque sprite over everything hides the rest.
TEST_F(RendererTest, ClearsWhereNothingCoversAndHidesWhatIsCovered) {
    Sprite green = Solid("green", kGreen);
    Sprite red = Solid("red", kRed);
    Image first = Frame([&] { renderer.DrawSprite(green, At({-3, 0})); });
    EXPECT_EQ(PixelAt(first, 160 - 54, 90), kGreen);
    // The sprite moves from column 106 to 214, so its old place is covered by nothing in this
    // frame and shows whether the clear still happens there.
    Image second = Frame([&] { renderer.DrawSprite(green, At({3, 0})); });
    EXPECT_EQ(PixelAt(second, 160 - 54, 90), kBackgroundPixel)
        << "last frame's sprite is cleared away";
    EXPECT_EQ(PixelAt(second, 160 + 54, 90), kGreen);

    // A red sprite behind a green one that covers the output: only green is drawn.
    Image covered = Frame([&] {
        renderer.DrawSprite(red, At({0, 0}), {}, Material::Normal, false, -1);
        renderer.DrawSprite(green, Affine2{40, 0, 0, 20, 0, 0});
    });
    EXPECT_EQ(PixelAt(covered, 160, 90), kGreen);
    // The green sprite is 720 x 360 pixels and larger than the output, yet exactly 320 x 180 are
    // counted: what falls outside is not included.
    EXPECT_DOUBLE_EQ(renderer.Filled().pixels, 320.0 * 180)
        << "one screen: no clear, nothing behind";
    EXPECT_EQ(renderer.Filled().calls, 1);
    // A wall over the left half hides that half of a wide sprite behind it.
    Sprite fine = MakeSheet(
        "fine", 32, 32, [](int, int) { return kRed; }, R"({"pixelsPerUnit": 32})");
    Image walled = Frame([&] {
        // This picture has four cells across, each 8 / 32 * 720 = 180 output pixels wide when
        // stretched. One of them starts at column 160, exactly where the wall ends, so the part
        // behind the wall can be left out.
        renderer.DrawSprite(fine, Affine2{40, 0, 0, 20, 0, 0}, {}, Material::Normal, false, -1);
        renderer.DrawSprite(
            green, Affine2{160.0f / 18, 0, 0, 20, -80.0f / 18, 0});  // output columns 0 to 160
    });
    EXPECT_EQ(PixelAt(walled, 150, 90), kGreen);
    EXPECT_EQ(PixelAt(walled, 170, 90), kRed);
    EXPECT_EQ(PixelAt(walled, 319, 179), kRed);
    // Drawing both sprites in full would fill 1.5 screens, which this limit of 1.1 rules out.
    EXPECT_LT(renderer.Filled().pixels, 1.1 * 320 * 180) << "the hidden half is not drawn";
}
