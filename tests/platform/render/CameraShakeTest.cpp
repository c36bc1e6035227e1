/*
 * Steps camera shakes through a fixed 1/60 s frame and compares the offsets that come back. It
 * checks that overlapping shakes add up, that a shake is gone once its two fades have passed, and
 * that the seed decides the path. RunFrames keeps one offset per Update, so runs of equal length
 * can be compared frame by frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/CameraShake.h"

using namespace platform;

namespace {

std::vector<Vec2> RunFrames(CameraShake& shake, int frames, float dt = 1.0f / 60) {
    std::vector<Vec2> offsets;
    for (int i = 0; i < frames; ++i) offsets.push_back(shake.Update(dt));
    return offsets;
}

}  // namespace

TEST(CameraShake, OverlappingShakesAddUp) {
    CameraShake both(7), first(7), second(7);
    both.Shake(0.5f, 8, 0.1f, 0.4f);
    both.Shake(0.2f, 20, 0.05f, 0.2f);
    first.Shake(0.5f, 8, 0.1f, 0.4f);
    second.Shake(0, 8, 0.1f, 0.4f);  // keeps the second shake's noise the same
    second.Shake(0.2f, 20, 0.05f, 0.2f);
    std::vector<Vec2> a = RunFrames(both, 40), b = RunFrames(first, 40), c = RunFrames(second, 40);
    bool moved = false;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].x, b[i].x + c[i].x, 1e-5f) << "frame " << i;
        EXPECT_NEAR(a[i].y, b[i].y + c[i].y, 1e-5f) << "frame " << i;
        // 0.7 is the sum of the two magnitudes, 0.5 + 0.2, with both at full strength on one axis.
        EXPECT_LE(std::fabs(a[i].x), 0.7f + 1e-5f);
        // Asks for a frame where both parts move, since a sum with an idle part would prove
        // little.
        moved |= c[i].Length() > 1e-3f && b[i].Length() > 1e-3f;
    }
    EXPECT_TRUE(moved);
}

TEST(CameraShake, EachShakeFadesInThenOutAndEnds) {
    CameraShake shake(3);
    // The fades last 0.2 + 0.3 = 0.5 s: 29 frames stop just short, and the 0.02 s step after them
    // crosses the end.
    shake.Shake(1, 5, 0.2f, 0.3f);
    EXPECT_EQ(shake.ActiveShakes(), 1);
    float peak = 0;
    for (Vec2 o : RunFrames(shake, 29)) peak = std::max(peak, o.Length());  // 0.483 s
    EXPECT_GT(peak, 0.05f);
    EXPECT_EQ(shake.ActiveShakes(), 1);
    shake.Update(0.02f);
    EXPECT_EQ(shake.ActiveShakes(), 0);
    EXPECT_EQ(shake.Offset(), (Vec2{}));
    EXPECT_EQ(shake.Update(0.1f), (Vec2{}));

    CameraShake instant(3);
    instant.Shake(1, 5, 0, 0);
    EXPECT_EQ(instant.Update(0.016f), (Vec2{}));
    EXPECT_EQ(instant.ActiveShakes(), 0);
}

TEST(CameraShake, TheSeedDecidesTheWobble) {
    CameraShake a(11), b(11), c(12);
    for (CameraShake* s : {&a, &b, &c}) s->Shake(1, 10, 0.1f, 1);
    std::vector<Vec2> ra = RunFrames(a, 30), rb = RunFrames(b, 30), rc = RunFrames(c, 30);
    EXPECT_EQ(ra, rb);
    EXPECT_NE(ra, rc);
    // Smooth: neighbouring frames differ by far less than the magnitude.
    for (size_t i = 1; i < ra.size(); ++i) EXPECT_LT(Distance(ra[i], ra[i - 1]), 0.5f);
}
