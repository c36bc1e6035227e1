/*
 * Checks when a text label makes a new texture, when it is put together from kept glyphs instead,
 * and that both ways give the same picture. The labels draw through a headless renderer, and the
 * pixels are read back with Capture before any Present. What a label does on Set depends on what
 * it held before, so the order of the Set calls is part of each test.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextTexture.h"

using namespace platform;

namespace {

// The fonts are loaded from the source tree's assets, so the tests do not depend on the folder
// they are run from.
RenderOptions Offscreen() {
    RenderOptions options;
    options.headless = true;
    options.width = 320;
    options.height = 180;
    options.assetRoot = std::string(VARNOK_SOURCE_DIR) + "/assets";
    return options;
}

}  // namespace

TEST(TextTexture, RasterisesOnlyWhenTextOrFontChanges) {
    Log log;
    Renderer renderer(log, Offscreen());
    FontId font = renderer.LoadFont("fonts/DejaVuSans-Bold.ttf", 24);
    FontId big = renderer.LoadFont("fonts/DejaVuSans-Bold.ttf", 48);
    ASSERT_TRUE(font.Valid());
    EXPECT_EQ(renderer.LoadFont("fonts/DejaVuSans-Bold.ttf", 24), font);
    TextTexture label(renderer);
    // A text that changes again is drawn from kept glyphs when they do not overlap; "AV"
    // is kerned, the "x" of this face reaches past its advance and a newline breaks the
    // line, so those are rasterised whole.
    struct Step {
        const char* what;
        FontId font;
        const char* text;
        Color color;
        // A running total over the label's life, not the work of this step alone: a step that
        // repeats the number above it must not have rasterised anything.
        int rasterisations;
        bool fromGlyphs;
    };
    // One label goes through these in order, each step starting from the state the last one left.
    // Moving or inserting a step changes the totals expected after it.
    const Step steps[] = {
        {"first text", font, "Score 10", {1, 1, 1, 1}, 1, false},
        {"same text every frame", font, "Score 10", {1, 1, 1, 1}, 1, false},
        {"new colour is a tint", font, "Score 10", {1, 0, 0, 1}, 1, false},
        {"a changing number", font, "120", {1, 0, 0, 1}, 1, true},
        {"the next value", font, "119s", {1, 0, 0, 1}, 1, true},
        {"new font", big, "118s", {1, 0, 0, 1}, 1, true},
        {"kerned pair", font, "AV", {1, 0, 0, 1}, 2, false},
        {"glyph past its advance", font, "x3", {1, 0, 0, 1}, 3, false},
        {"two lines", font, "1\n2", {1, 0, 0, 1}, 4, false},
        {"emptied", big, "", {1, 0, 0, 1}, 5, false},
        {"still empty", big, "", {1, 0, 0, 1}, 5, false},
        {"back", font, "Score 11", {1, 0, 0, 1}, 5, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        label.Set(s.font, s.text, s.color);
        EXPECT_EQ(label.Rasterisations(), s.rasterisations);
        EXPECT_EQ(label.FromGlyphs(), s.fromGlyphs);
        // Text is held either as a texture or as glyphs, never both; an empty text has neither.
        EXPECT_EQ(label.Texture().Valid() || label.FromGlyphs(), std::string(s.text).size() > 0);
        EXPECT_EQ(label.Texture().Valid() && label.FromGlyphs(), false);
    }
    // Still "Score 11" at 24 px from the last step, so only the font size differs in the
    // comparison.
    SizePixels small = label.Size();
    label.Set(big, "Score 11");
    EXPECT_GT(label.Size().width, small.width);
    EXPECT_GT(label.Size().height, small.height);

    label.Set(font, "MMMM", Color{1, 0, 0, 1});
    renderer.SetCamera({0, 0}, 5, Color{0, 0, 0, 1});
    renderer.BeginFrame();
    label.Draw(10, 10);
    Image image = renderer.Capture();
    int red = 0, other = 0;
    for (int y = 10; y < 10 + label.Size().height; ++y)
        for (int x = 10; x < 10 + label.Size().width; ++x) {
            rendertest::Rgba p =
                rendertest::PixelAt(image, static_cast<float>(x), static_cast<float>(y));
            // White glyphs tinted red over black can only give shades of red. The dark,
            // half-covered pixels at the glyph edges count in neither total, while any green or
            // blue means the tint or the background is wrong.
            red += p.r > 200 && p.g < 30 && p.b < 30;
            other += p.g > 30 || p.b > 30;
        }
    EXPECT_GT(red, 50);
    EXPECT_EQ(other, 0);
}

TEST(TextTexture, MissingFontIsLoggedOnceAndDrawsNothing) {
    Log log;
    Renderer renderer(log, Offscreen());
    FontId font = renderer.LoadFont("fonts/no-such-font.ttf", 24);
    EXPECT_FALSE(font.Valid());
    renderer.LoadFont("fonts/no-such-font.ttf", 24);
    // The second load of the same missing file must not add a line.
    EXPECT_EQ(log.Count("no-such-font.ttf"), 1u);
    TextTexture label(renderer);
    label.Set(font, "Hello");
    EXPECT_FALSE(label.Texture().Valid());
    EXPECT_EQ(label.Size(), (SizePixels{}));
}

// A changing number drawn from kept glyphs is the picture of the same text rasterised
// whole, pixel for pixel, at every size the labels use, tinted and over a background.
TEST(TextTexture, GlyphsDrawTheSamePixelsAsTheWholeString) {
    Log log;
    Renderer renderer(log, Offscreen());
    const char* texts[] = {"0", "9s", "120s", "1:05", "Score 11", "1234567890"};
    for (int size : {14, 24, 32, 48}) {
        FontId font = renderer.LoadFont("fonts/DejaVuSans-Bold.ttf", size);
        for (const char* text : texts) {
            SCOPED_TRACE(std::to_string(size) + " px \"" + text + "\"");
            // A fresh pair for each text: a label used again would turn to glyphs at its second
            // text, and there would be no whole string to compare with.
            TextTexture whole(renderer), glyphs(renderer);
            whole.Set(font, text, Color{1, 0.8f, 0.2f, 0.9f});
            // A first text is rasterised whole, so this throwaway one makes the next Set a change,
            // which is drawn from glyphs.
            glyphs.Set(font, "-", Color{1, 0.8f, 0.2f, 0.9f});
            glyphs.Set(font, text, Color{1, 0.8f, 0.2f, 0.9f});
            ASSERT_TRUE(glyphs.FromGlyphs());
            ASSERT_FALSE(whole.FromGlyphs());
            EXPECT_EQ(glyphs.Size(), whole.Size());
            Image pictures[2];
            for (int i = 0; i < 2; ++i) {
                renderer.SetCamera({0, 0}, 5, Color{0.1f, 0.3f, 0.5f, 1});
                renderer.BeginFrame();
                (i == 0 ? whole : glyphs).Draw(7, 11);
                pictures[i] = renderer.Capture();
            }
            ASSERT_EQ(pictures[0].rgba.size(), pictures[1].rgba.size());
            // Byte for byte, with no tolerance for rounding in the blending.
            EXPECT_TRUE(pictures[0].rgba == pictures[1].rgba);
        }
    }
}
