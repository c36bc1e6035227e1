/*
 * Checks how SpriteSheet::Cut turns a JSON description and a picture size into frames. No picture
 * is loaded: the width and height are passed in as plain numbers. One test reads back the
 * positions cut from a good grid; the other feeds descriptions that must be refused with an error
 * and still leave one frame to draw.
 */
#include <gtest/gtest.h>

#include "platform/render/SpriteSheet.h"

using namespace platform;

TEST(SpriteSheet, CutsAGridRowByRowWithMarginAndSpacing) {
    SpriteSheet sheet;
    std::string error;
    // 2 px margin, 1 px spacing: 3 columns and 2 rows of 10x8 cells in 36x21, 5 used.
    ASSERT_TRUE(
        SpriteSheet::Cut(R"({"pixelsPerUnit": 10, "frameWidth": 10, "frameHeight": 8, "margin": 2,
                                     "spacing": 1, "frameCount": 5, "pivot": [0.25, 1]})",
                         "hero.json", 36, 21, sheet, error))
        << error;
    ASSERT_EQ(sheet.frames.size(), 5u);
    // Third cell of the first row: 2 margin + 2 * (10 + 1) = 24, and 24 + 10 + 2 margin uses up
    // the 36 pixels.
    EXPECT_EQ(sheet.frames[2].x, 24);
    EXPECT_EQ(sheet.frames[2].y, 2);
    // The fourth frame wraps to the second row, at y = 2 + (8 + 1) = 11.
    EXPECT_EQ(sheet.frames[3].x, 2);
    EXPECT_EQ(sheet.frames[3].y, 11);
    EXPECT_EQ(sheet.frames[4].pivot, (Vec2{0.25f, 1}));
    // 10 pixels wide at 10 pixels per unit.
    EXPECT_FLOAT_EQ(sheet.frames[4].WorldSize().x, 1.0f);
}

TEST(SpriteSheet, BadDescriptionsNameTheFileAndTheFieldAndKeepTheWholePicture) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    // Tried against a 32 x 16 picture, which holds two 16 x 16 cells: a third frame or name is one
    // too many, and a 40 pixel cell is too wide.
    const Case cases[] = {
        {R"({"frameWidth": 40, "frameHeight": 16})", "does not fit"},
        {R"({"frameWidth": 0})", "frameWidth"},
        {R"({"frameWidth": 16.5})", "frameWidth"},
        {R"({"pixelsPerUnit": 0})", "pixelsPerUnit"},
        {R"({"pixelsPerUnit": "32"})", "pixelsPerUnit"},
        {R"({"pixelsPerUnit": 1e300})", "pixelsPerUnit"},
        {R"({"pixelsPerUnit": 321e-145})", "pixelsPerUnit"},  // above 0, but 0 as a float
        {R"({"pivot": [0.5, -1e300]})", "pivot"},
        {R"({"pivot": [0.5]})", "pivot"},
        {R"({"frameWidth": 16, "frameHeight": 16, "frameCount": 3})", "frameCount"},
        {R"({"frameWidth": 16, "frameHeight": 16, "frames": ["a", "b", "c"]})", "frames"},
        {R"({"frameWidth": 16, "frames": ["a", "a"]})", "twice"},
        {R"({"frameWidth": 16, "frames": ["7"]})", "index"},
        {R"({"frameWidth": 16, "frames": [3]})", "frames"},
        {R"({"frameWidth": 16,)", "malformed JSON"},
        {R"({"frameWidth": 16, "frameWidth": 8})", "/frameWidth: duplicate key"},
        {R"([1, 2])", "object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        SpriteSheet sheet;
        std::string error;
        EXPECT_FALSE(SpriteSheet::Cut(c.json, "sprites/hero.json", 32, 16, sheet, error));
        EXPECT_NE(error.find("sprites/hero.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        ASSERT_EQ(sheet.frames.size(), 1u);
        EXPECT_EQ(sheet.frames[0].width, 32);
        EXPECT_TRUE(sheet.frameNames.empty());
    }
}
