/*
 * Checks how a child transform follows its ancestors and how the random generator draws. The
 * transform tests set up small scenes through a harness, change local or world values, then
 * compare the world placement with hand-worked numbers or with a matrix chain multiplied out on
 * the spot. World values are kept once read and go stale when an ancestor changes, so some tests
 * depend on which transforms were read before a change. A counting observer shows when a move is
 * reported. The random test draws from equally and differently seeded generators in step.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Random.h"
#include "support/Harness.h"

using namespace platform;

namespace {
// The tolerance is there because a 90 degree turn goes through float sines and cosines, which may
// miss 0 and 1 slightly. A failure is reported at these lines, so the caller's SCOPED_TRACE is
// what tells which case it came from.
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
    // The parent sits at (2, 0). Turned 90 degrees about z, the offset (1, 0.5) becomes (-0.5, 1)
    // and lands at (1.5, 1); scaled by (2, 3) it becomes (2, 1.5) and lands at (4, 1.5). A half
    // turn about y flips x in the 2D plane just as a scale of -1 does, so both count as mirrored.
    // Right keeps unit length under scale, hence (1, 0) in the last case.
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
        h.Load(
            R"({"objects": [{"name": "P", "position": [2, 0], "children": [{"name": "C", "position": [1, 0.5]}]}]})");
        Transform& p = h.Find("P")->GetTransform();
        p.SetLocalEulerAngles(c.parentRotation);
        p.SetLocalScale(c.parentScale);
        Transform& child = h.Find("P/C")->GetTransform();
        ExpectNear(child.Position(), c.childWorld);
        EXPECT_EQ(child.World2D().Mirrored(), c.mirrored);
        ExpectNear(child.Right(), c.right);
        // Setting a world position lands there whatever the parent does.
        child.SetPosition({-4, 7});
        // The setter has to undo the parent to get here. In the scaled case the local position
        // must become (-3, 7/3), since 2 * -3 + 2 = -4 and 3 * 7/3 = 7.
        ExpectNear(child.Position(), {-4, 7});
    }
}

namespace {
// The world matrix composed up the chain from the local values, read fresh.
Mat4 Composed(const Transform& t) {
    Mat4 local = Mat4::Compose(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    // The parent goes on the left so that the local matrix acts first. The recursion groups the
    // product from the root down, ((G * P) * C) * D, and the grouping matters: float products
    // rounded in another order could differ in the last bits, which the exact comparison below
    // would report.
    return t.Parent() ? Composed(*t.Parent()) * local : local;
}

// Hears moves of the transforms it watches.
struct MoveCounter : TransformObserver {
    int heard = 0;
    void OnTransformMoved(Transform&) override { ++heard; }
};
}  // namespace

TEST(Transform, KeptWorldPlacementMatchesTheChainAfterEveryChange) {
    // A grandparent G, parents P and Q, and C under P with a child D. Every case
    // reads all of them first (so all are kept), changes one thing, then checks
    // every transform against the chain composed fresh, bit for bit.
    struct Case {
        const char* name;
        std::function<void(testing_support::Harness&)> change;
    };
    // The return type is spelled out because a lambda with a deduced type would return a copy, and
    // the cases would then change the copy instead of the scene.
    auto t = [](testing_support::Harness& h, const char* path) -> Transform& {
        return h.Find(path)->GetTransform();
    };
    const Case cases[] = {
        {"grandparent moved",
         [&](auto& h) {
             t(h, "G").SetLocalPosition({3, -2, 0});
         }},
        {"grandparent turned",
         [&](auto& h) {
             t(h, "G").SetLocalEulerAngles({0, 0, 90});
         }},
        {"grandparent mirrored by a y turn",
         [&](auto& h) {
             t(h, "G").SetLocalEulerAngles({0, 180, 0});
         }},
        {"parent mirrored by its scale",
         [&](auto& h) {
             t(h, "G/P").SetLocalScale({-1, 1, 1});
         }},
        {"parent scaled and turned",
         [&](auto& h) {
             t(h, "G/P").SetLocalScale({2, 0.5f, 1});
             t(h, "G/P").SetLocalEulerAngles({0, 0, 30});
         }},
        {"world position of a child under a turned parent",
         [&](auto& h) {
             t(h, "G/P").SetLocalEulerAngles({0, 0, 45});
             t(h, "G/P/C").SetPosition({-1, 4});
         }},
        {"world rotation of a child under a mirrored parent",
         [&](auto& h) {
             t(h, "G").SetLocalScale({-1, 1, 1});
             t(h, "G/P/C").SetRotation(Quat::FromEuler({0, 0, 20}));
         }},
        {"reparented under another parent, keeping the world",
         [&](auto& h) { h.scene->Reparent(*h.Find("G/P/C"), h.Find("G/Q"), true); }},
        {"reparented under another parent, keeping the local",
         [&](auto& h) { h.scene->Reparent(*h.Find("G/P/C"), h.Find("G/Q"), false); }},
        {"made a root", [&](auto& h) { h.scene->Reparent(*h.Find("G/P/C"), nullptr, true); }},
        {"grandparent moved after only the parent was read",
         [&](auto& h) {
             t(h, "G").SetLocalPosition({1, 1, 0});
             (void)t(h, "G/P").Position();  // P is kept again, C and D are still stale
             // G and P are kept at this point while C and D are stale since the first move. C and
             // D must end up following (-6, 2), not the (1, 1) that P was read with in between.
             t(h, "G").SetLocalPosition({-6, 2, 0});
         }},
    };
    const char* paths[] = {"G", "G/P", "G/Q", "G/P/C", "G/P/C/D"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::Harness h;
        h.Load(
            R"({"objects": [{"name": "G", "position": [1, 2], "rotation": [0, 0, 10], "children": [
            {"name": "P", "position": [2, 0], "scale": [1.5, 1, 1], "children": [
                {"name": "C", "position": [1, 0.5], "rotation": [0, 0, -30], "children": [
                    {"name": "D", "position": [0.25, 1]}]}]},
            {"name": "Q", "position": [-3, 1], "rotation": [0, 0, 60]}]}]})");
        // Taken before the change, because after a reparent the path G/P/C/D no longer leads to D.
        Transform* d = &t(h, "G/P/C/D");
        for (const char* p : paths) (void)t(h, p).WorldMatrix();
        c.change(h);
        // Walks the parents as they are after the change: D, C, P, G normally, D, C, Q, G after a
        // move under Q, and only D and C once C is a root.
        for (Transform* x = d; x; x = x->Parent()) {
            SCOPED_TRACE(x->Object().name);
            Mat4 fresh = Composed(*x);
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(x->WorldMatrix().m[i], fresh.m[i]) << "element " << i;
            // A world position is the local one sent through the parent's matrix; a root has no
            // parent, so its local position is already the world one.
            Vec3 expected = x->Parent() ? Composed(*x->Parent()).TransformPoint(x->LocalPosition())
                                        : x->LocalPosition();
            EXPECT_EQ(x->WorldPosition3().x, expected.x);
            EXPECT_EQ(x->WorldPosition3().y, expected.y);
            Quat rotation = x->LocalRotation();
            Vec3 scale = x->LocalScale();
            // Going from the transform up to the root, each ancestor's rotation is multiplied on
            // the left, which gives G * P * C * D. Scales are multiplied axis by axis, without
            // regard to the rotations between them.
            for (Transform* up = x->Parent(); up; up = up->Parent()) {
                rotation = up->LocalRotation() * rotation;
                scale = {scale.x * up->LocalScale().x, scale.y * up->LocalScale().y,
                         scale.z * up->LocalScale().z};
            }
            Quat world = x->Rotation();
            EXPECT_NEAR(world.w, rotation.w, 1e-6f);
            EXPECT_NEAR(world.z, rotation.z, 1e-6f);
            EXPECT_EQ(x->LossyScale(), scale);
        }
    }
}

TEST(Transform, AnObserverHearsAMoveOnceUntilTheWorldIsReadAgain) {
    testing_support::Harness h;
    h.Load(
        R"({"objects": [{"name": "P", "children": [{"name": "C", "children": [{"name": "D"}]}]}]})");
    Transform& p = h.Find("P")->GetTransform();
    Transform& c = h.Find("P/C")->GetTransform();
    Transform& d = h.Find("P/C/D")->GetTransform();
    MoveCounter watchC, watchD;
    c.SetObserver(&watchC);
    d.SetObserver(&watchD);
    (void)d.Position();  // reading D keeps C and P too

    // Only the first of these three changes finds C and D freshly read. The other two hit
    // transforms that are already stale, so neither counter goes past 1.
    p.SetLocalPosition({1, 0, 0});
    p.SetLocalPosition({2, 0, 0});
    c.SetLocalScale({-1, 1, 1});
    EXPECT_EQ(watchC.heard, 1) << "an ancestor's move is heard, and once";
    EXPECT_EQ(watchD.heard, 1);

    (void)c.Position();  // C is read again, D is not
    p.SetLocalEulerAngles({0, 0, 90});
    EXPECT_EQ(watchC.heard, 2);
    EXPECT_EQ(watchD.heard, 1) << "D has not been read since its last move";
    EXPECT_FLOAT_EQ(d.Position().x, 2) << "yet it reads its new place";

    h.Find("P/C/D")->GetTransform().SetObserver(nullptr);
    p.SetLocalPosition({0, 0, 0});
    EXPECT_EQ(watchD.heard, 1) << "no observer, nothing heard";
    // The counters are declared after the harness and so are destroyed before it. Detaching them
    // keeps the transforms from holding a pointer to a dead observer while the scene is torn down.
    c.SetObserver(nullptr);
}

TEST(Transform, ADeepChainFollowsAChangeAtItsRoot) {
    testing_support::Harness h;
    h.Load(R"({"objects": []})");
    SceneObject* root = &h.scene->CreateObject("Link");
    SceneObject* leaf = root;
    // Adds 1999 links below the root, each one unit to the right of its parent, so the leaf stands
    // at x = 1999, a whole number that a float holds exactly.
    for (int i = 1; i < 2000; ++i) {
        leaf = &h.scene->CreateObject("Link", leaf);
        leaf->GetTransform().SetLocalPosition({1, 0, 0});
    }
    EXPECT_FLOAT_EQ(leaf->GetTransform().Position().x, 1999);
    root->GetTransform().SetLocalPosition({0, 5, 0});
    EXPECT_FLOAT_EQ(leaf->GetTransform().Position().y, 5);
}

TEST(Transform, EulerAnglesRoundTrip) {
    for (Vec3 e : {Vec3{0, 0, 45}, Vec3{0, 180, 0}, Vec3{30, 60, 90}, Vec3{0, 0, 270}}) {
        // Angles are not compared directly, since different triples can mean one rotation: (0,
        // 180, 0) turns things just as (180, 0, 180) does. Both rotations are applied to the same
        // vector instead.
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
        // With only four possible values, two seeds often agree by chance, so a single difference
        // over the whole run is enough.
        differs |= x != c.Range(3, 7);
        ASSERT_GE(x, 3);
        ASSERT_LT(x, 7) << "the upper end of an integer range is excluded";
        sawMin |= x == 3;
        sawMaxMinusOne |= x == 6;
        float f = a.Range(-1.0f, 1.0f);
        EXPECT_EQ(f, b.Range(-1.0f, 1.0f));
        // The result is dropped; the draw keeps c making the same sequence of calls as a and b, so
        // the integer draws stay comparable.
        c.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    EXPECT_TRUE(differs) << "another seed gives another sequence";
    EXPECT_EQ(a.Range(5, 5), 5) << "an empty range gives its start";
    EXPECT_EQ(a.Range(2.0f, 2.0f), 2.0f);
}
