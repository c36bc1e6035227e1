#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "support/Harness.h"

using namespace platform;

namespace {
void ExpectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}
}  // namespace

TEST(Transform, ChildrenFollowParentRotationScaleAndMirroring) {
    struct Case {
        const char* name;
        Vec3 parentRotation;
        Vec3 parentScale;
        Vec2 childWorld;  // child at local (1, 0.5)
        bool mirrored;
        Vec2 right;
    };
    const Case cases[] = {
        {"identity", {0, 0, 0}, {1, 1, 1}, {3, 0.5f}, false, {1, 0}},
        {"z rotation 90", {0, 0, 90}, {1, 1, 1}, {1.5f, 1}, false, {0, 1}},
        {"y rotation 180 mirrors", {0, 180, 0}, {1, 1, 1}, {1, 0.5f}, true, {-1, 0}},
        {"negative x scale mirrors", {0, 0, 0}, {-1, 1, 1}, {1, 0.5f}, true, {-1, 0}},
        {"scaled", {0, 0, 0}, {2, 3, 1}, {4, 1.5f}, false, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::Harness h;
        h.Load(R"({"objects": [{"name": "P", "position": [2, 0], "children": [{"name": "C", "position": [1, 0.5]}]}]})");
        Transform& p = h.Find("P")->GetTransform();
        p.SetLocalEulerAngles(c.parentRotation);
        p.SetLocalScale(c.parentScale);
        Transform& child = h.Find("P/C")->GetTransform();
        ExpectNear(child.Position(), c.childWorld);
        EXPECT_EQ(child.World2D().Mirrored(), c.mirrored);
        ExpectNear(child.Right(), c.right);
        // Setting a world position lands there whatever the parent does.
        child.SetPosition({-4, 7});
        ExpectNear(child.Position(), {-4, 7});
    }
}

TEST(Transform, EulerAnglesRoundTrip) {
    for (Vec3 e : {Vec3{0, 0, 45}, Vec3{0, 180, 0}, Vec3{30, 60, 90}, Vec3{0, 0, 270}}) {
        Vec3 back = Quat::FromEuler(e).ToEuler();
        Vec3 again = Quat::FromEuler(back).Rotate({1, 2, 3});
        Vec3 expected = Quat::FromEuler(e).Rotate({1, 2, 3});
        EXPECT_NEAR(again.x, expected.x, 1e-4f);
        EXPECT_NEAR(again.y, expected.y, 1e-4f);
        EXPECT_NEAR(again.z, expected.z, 1e-4f);
    }
}

TEST(Random, RangesKeepTheirEndsAndSeedsRepeat) {
    Random a(7), b(7), c(8);
    bool sawMin = false, sawMaxMinusOne = false, differs = false;
    for (int i = 0; i < 2000; ++i) {
        int x = a.Range(3, 7);
        EXPECT_EQ(x, b.Range(3, 7));
        differs |= x != c.Range(3, 7);
        ASSERT_GE(x, 3);
        ASSERT_LT(x, 7) << "the upper end of an integer range is excluded";
        sawMin |= x == 3;
        sawMaxMinusOne |= x == 6;
        float f = a.Range(-1.0f, 1.0f);
        EXPECT_EQ(f, b.Range(-1.0f, 1.0f));
        c.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    EXPECT_TRUE(differs) << "another seed gives another sequence";
    EXPECT_EQ(a.Range(5, 5), 5) << "an empty range gives its start";
    EXPECT_EQ(a.Range(2.0f, 2.0f), 2.0f);
}
