#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextTexture.h"

using namespace platform;

namespace {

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
    struct Step {
        const char* what;
        FontId font;
        const char* text;
        Color color;
        int rasterisations;
    };
    const Step steps[] = {
        {"first text", font, "Score 10", {1, 1, 1, 1}, 1},
        {"same text every frame", font, "Score 10", {1, 1, 1, 1}, 1},
        {"new colour is a tint", font, "Score 10", {1, 0, 0, 1}, 1},
        {"new text", font, "Score 11", {1, 0, 0, 1}, 2},
        {"new font", big, "Score 11", {1, 0, 0, 1}, 3},
        {"emptied", big, "", {1, 0, 0, 1}, 4},
        {"still empty", big, "", {1, 0, 0, 1}, 4},
        {"back", font, "Score 11", {1, 0, 0, 1}, 5},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        label.Set(s.font, s.text, s.color);
        EXPECT_EQ(label.Rasterisations(), s.rasterisations);
        EXPECT_EQ(label.Texture().Valid(), std::string(s.text).size() > 0);
    }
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
    EXPECT_EQ(log.Count("no-such-font.ttf"), 1u);
    TextTexture label(renderer);
    label.Set(font, "Hello");
    EXPECT_FALSE(label.Texture().Valid());
    EXPECT_EQ(label.Size(), (SizePixels{}));
}
