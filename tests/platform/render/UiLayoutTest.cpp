/*
 * Checks where UiLayout puts anchored and stretched rectangles, in output pixels, on screens of
 * other sizes than the one the layout was authored for. SetScreen fixes the scale, and Place then
 * applies it to offsets and sizes while anchors follow the real screen edges or a given parent.
 */
#include <gtest/gtest.h>

#include "platform/render/UiLayout.h"

using namespace platform;

namespace {

void ExpectRect(const RectPixels& got, const RectPixels& want) {
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
    EXPECT_NEAR(got.w, want.w, 0.01f);
    EXPECT_NEAR(got.h, want.h, 0.01f);
}

}  // namespace

// Authored at 1280x720 with a half-way match: on each screen, corner elements keep their
// margins to their own corner, centred ones stay centred, stretched ones fill.
TEST(UiLayout, AnchorsKeepALayoutOnEveryScreen) {
    struct Screen {
        const char* name;
        int width, height;
        float scale;  // geometric mean of the width and height ratios
    };
    // At 4:3 the ratios are 960 / 1280 = 0.75 and 720 / 720 = 1, so the scale is sqrt(0.75 * 1) =
    // 0.866. In portrait 0.5625 and 1.778 cancel out to 1.
    const Screen screens[] = {{"reference", 1280, 720, 1},     {"double", 2560, 1440, 2},
                              {"4:3", 960, 720, 0.8660254f},   {"21:9", 1680, 720, 1.1456439f},
                              {"small phone", 640, 360, 0.5f}, {"portrait", 720, 1280, 1.0f}};
    const UiRect topLeft = UiRect::Anchored({0, 0}, {0, 0}, {20, 20}, {200, 50});
    const UiRect bottomRight = UiRect::Anchored({1, 1}, {1, 1}, {-20, -20}, {200, 50});
    const UiRect centred = UiRect::Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 100});
    const UiRect fill = UiRect::Stretched({0, 0}, {1, 1}, {10, 10}, {10, 10});
    // Both anchors lie on the top edge, so the height comes from the margins alone: a bottom
    // margin of -60 puts the lower edge 60 below the top.
    const UiRect topBar = UiRect::Stretched({0, 0}, {1, 0}, {0, 0}, {0, -60});
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        UiLayout layout({1280, 720}, 0.5f);
        layout.SetScreen({s.width, s.height});
        float k = s.scale, W = static_cast<float>(s.width), H = static_cast<float>(s.height);
        EXPECT_NEAR(layout.Scale(), k, 1e-4f);
        ExpectRect(layout.Place(topLeft), {20 * k, 20 * k, 200 * k, 50 * k});
        // The element's own corner sits 20 in from the screen's, so its left edge is 20 + 200 from
        // the right.
        ExpectRect(layout.Place(bottomRight), {W - 220 * k, H - 70 * k, 200 * k, 50 * k});
        ExpectRect(layout.Place(centred), {W / 2 - 150 * k, H / 2 - 50 * k, 300 * k, 100 * k});
        ExpectRect(layout.Place(fill), {10 * k, 10 * k, W - 20 * k, H - 20 * k});
        ExpectRect(layout.Place(topBar), {0, 0, W, 60 * k});
    }
}

TEST(UiLayout, MatchChoosesBetweenWidthAndHeightAndNestsInAParent) {
    UiLayout byWidth({1280, 720}, 0), byHeight({1280, 720}, 1);
    byWidth.SetScreen({960, 720});
    byHeight.SetScreen({960, 720});
    EXPECT_FLOAT_EQ(byWidth.Scale(), 0.75f);
    EXPECT_FLOAT_EQ(byHeight.Scale(), 1.0f);
    RectPixels panel{100, 50, 400, 200};
    // The panel's right edge is 100 + 400 = 500; 10 in and 50 wide gives x = 440, and y = 50 + 10.
    ExpectRect(byHeight.Place(UiRect::Anchored({1, 0}, {1, 0}, {-10, 10}, {50, 20}), panel),
               {440, 60, 50, 20});
}
