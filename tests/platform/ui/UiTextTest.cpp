#include <gtest/gtest.h>

#include "UiProbe.h"
#include "UiTestSupport.h"
#include "platform/ui/Text.h"

using uitest::UiGame;

namespace {

// The bounding box of the bright pixels of a picture.
platform::RectPixels BrightBox(const platform::Image& image) {
    int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (uitest::PixelAt(image, static_cast<float>(x), static_cast<float>(y)).r > 128) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x),
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
            static_cast<float>(y1 - y0 + 1)};
}

}  // namespace

// A HUD label rewritten with the same text every frame is rasterised once; a text
// that changes after that is drawn from kept glyphs.
TEST(UiSystemText, SameTextEveryFrameRasterisesOnce) {
    UiGame game;
    game.Load(R"({"objects": [
      {"name": "Hearts", "components": {"UiRect": {"size": [200, 60]}, "Text": {"text": "", "fontSize": 32}}},
      {"name": "Logic", "components": {"UiProbe": {"label": "Hearts", "labelText": "x 3"}}}
    ]})");
    auto* label = game.Get<platform::ui::Text>("Hearts");
    auto* probe = game.Get<uitest::UiProbe>("Logic");
    for (int i = 0; i < 10; ++i) {
        game.Frames(1);
        game.Draw();
    }
    EXPECT_EQ(label->text, "x 3");
    EXPECT_EQ(label->Rasterisations(), 1);
    probe->labelText = "x 2";
    for (int i = 0; i < 5; ++i) {
        game.Frames(1);
        game.Draw();
    }
    // The changed text is drawn from the renderer's kept glyphs, not rasterised again.
    EXPECT_EQ(label->Rasterisations(), 1);
    EXPECT_EQ(label->text, "x 2");
}

// The label is drawn where its alignment puts it in its rect, in its colour, and
// rasterised at the size the UI scale gives (so a bigger screen gets bigger, not
// blurred, letters).
TEST(UiSystemText, AlignmentColourAndScale) {
    struct Case {
        const char* alignment;
        const char* vertical;
        float left, top, right,
            bottom;  // which edges of the 600x200 rect at (340, 260) the text touches
    };
    const Case cases[] = {
        {"left", "top", 1, 1, 0, 0},
        {"center", "middle", 0, 0, 0, 0},
        {"right", "bottom", 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.alignment) + " " + c.vertical);
        UiGame game;
        game.Load(
            std::string(
                R"({"objects": [{"name": "Label", "components": {"UiRect": {"size": [600, 200]},
            "Text": {"text": "Score 12", "fontSize": 40, "color": "#ff0000", "alignment": ")") +
            c.alignment + R"(", "verticalAlignment": ")" + c.vertical + R"("}}}]})");
        platform::Image picture = game.Draw();
        platform::RectPixels box = BrightBox(picture);
        ASSERT_GT(box.w, 0);
        EXPECT_EQ(uitest::PixelAt(picture, box.x + box.w / 2, box.y + box.h / 2).g, 0)
            << "red letters";
        const float slack = 14;  // the font's side bearings and line gap
        auto near = [&](float got, float edge) { return std::abs(got - edge) < slack; };
        EXPECT_EQ(near(box.x, 340), c.left > 0);
        EXPECT_EQ(near(box.y, 260), c.top > 0);
        EXPECT_EQ(near(box.x + box.w, 940), c.right > 0);
        EXPECT_EQ(near(box.y + box.h, 460), c.bottom > 0);
        if (!c.left && !c.right) {
            EXPECT_NEAR(box.x + box.w / 2, 640, 4);
        }
        if (!c.top && !c.bottom) {
            EXPECT_NEAR(box.y + box.h / 2, 360, 8);
        }
    }

    const char* scene =
        R"({"objects": [{"name": "Label", "components": {"UiRect": {"size": [600, 200]},
        "Text": {"text": "Score 12", "fontSize": 40}}}]})";
    UiGame small(1280, 720), big(1920, 1080);
    small.Load(scene);
    big.Load(scene);
    platform::RectPixels a = BrightBox(small.Draw()), b = BrightBox(big.Draw());
    EXPECT_NEAR(b.h / a.h, 1.5f, 0.1f);
    EXPECT_NEAR(b.w / a.w, 1.5f, 0.1f);
}

// A white label over a white panel (a cloud behind the HUD) stays readable: its
// outline draws dark pixels around the letters; an outline of alpha 0 draws none.
TEST(UiSystemText, OutlineKeepsWhiteTextReadableOnWhite) {
    auto darkPixels = [](const char* outline) {
        UiGame game;
        game.Load(std::string(R"({"objects": [
          {"name": "Cloud", "components": {"UiRect": {"size": [600, 200]}, "Image": {"color": [1, 1, 1, 1]}}},
          {"name": "Label", "components": {"UiRect": {"size": [600, 200]},
            "Text": {"text": "9999999", "fontSize": 40, "color": "#ffffff")") +
                  outline + "}}}]}");
        platform::Image picture = game.Draw();
        int dark = 0;
        for (int y = 260; y < 460; ++y)
            for (int x = 340; x < 940; ++x)
                dark += uitest::PixelAt(picture, float(x), float(y)).r < 100;
        return dark;
    };
    EXPECT_GT(darkPixels(""), 300) << "outlined by default";
    EXPECT_EQ(darkPixels(R"(, "outlineColor": [0, 0, 0, 0])"), 0) << "white on white without one";
}
