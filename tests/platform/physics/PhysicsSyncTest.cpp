// Transforms moved in code reach the physics world, and colliders without a
// body that move keep their contacts right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/FieldCodecs.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/Harness.h"

using namespace platform;

namespace {

// Moves its object in every physics step along start + amplitude * sin(2 pi t / period),
// or by a steady velocity when the period is 0.
class Oscillator : public Component {
public:
    Vec2 amplitude;
    float period = 0;
    Vec2 velocity;
    Vec2 start;
    float elapsed = 0;
    // The position at start becomes the origin of the motion, so the component can also be added
    // to an object that is already placed.
    void OnStart() override { start = GetTransform().Position(); }
    void OnPhysicsStep() override {
        // Time is summed and the position worked out afresh from start, so position errors don't
        // build up from step to step. With amplitude 0.5 and period 3, t = 0.75 gives sin(pi / 2)
        // = 1 and the full 0.5 offset.
        elapsed += Time().deltaTime;
        Vec2 at = start + velocity * elapsed;
        // A period of 0 would divide by zero, so it leaves the velocity term alone.
        if (period > 0) at = at + amplitude * std::sin(2 * kPi * elapsed / period);
        GetTransform().SetPosition(at);
    }
    static void Declare(Declaration<Oscillator>& d) {
        d.Field("amplitude", &Oscillator::amplitude).Field("period", &Oscillator::period).Field("velocity", &Oscillator::velocity);
    }
};
VARNOK_COMPONENT(Oscillator);

// Records the contacts of its object.
class ContactLog : public Component {
public:
    std::vector<std::string> events;
    void OnTriggerBegin(SceneObject& other) override { events.push_back("trigger begin " + other.name); }
    void OnTriggerEnd(SceneObject& other) override { events.push_back("trigger end " + other.name); }
    void OnCollisionBegin(const Collision& c) override { events.push_back("collision begin " + c.other.name); }
    void OnCollisionEnd(SceneObject& other) override { events.push_back("collision end " + other.name); }
    static void Declare(Declaration<ContactLog>&) {}
};
VARNOK_COMPONENT(ContactLog);

// Asks with a circle of radius 0.05 instead of a point, so a probe that expects a miss must keep
// further than that from the collider's edge. Matching by name lets other colliders overlap the
// same spot.
bool Hits(PhysicsSystem& physics, Vec2 at, const std::string& name) {
    std::vector<SceneObject*> found = physics.OverlapCircleAll(at, 0.05f, physics.DefaultMask());
    return std::any_of(found.begin(), found.end(), [&](SceneObject* o) { return o->name == name; });
}

}  // namespace

TEST(PhysicsSync, TransformsMovedInCodeReachTheWorld) {
    // A body with a hand under a holder; a post without a body with a flag on it.
    struct Probe {
        Vec2 at;
        const char* name;  // the collider found there
        bool hit;
    };
    struct Case {
        const char* name;
        std::function<void(testing_support::Harness&)> change;
        std::vector<Probe> probes;
    };
    auto t = [](testing_support::Harness& h, const char* path) -> Transform& { return h.Find(path)->GetTransform(); };
    // Hand sits at (2, 0) from Body and Flag at (1, 2) from Post, which stands at (10, 0). Turning
    // Post by 90 degrees takes (1, 2) to (-2, 1), so Flag is found at (8, 1); stretching x by 3
    // takes it to (3, 2), found at (13, 2). Probes that expect a miss look where the collider
    // would be without the last change.
    const Case cases[] = {
        {"body moved", [&](auto& h) { t(h, "Holder/Body").SetPosition({0, 5}); },
         {{{0, 5}, "Body", true}, {{0, 0}, "Body", false}, {{2, 5}, "Hand", true}}},
        {"holder of a body moved", [&](auto& h) { t(h, "Holder").SetLocalPosition({-4, 0, 0}); },
         {{{-4, 0}, "Body", true}, {{-2, 0}, "Hand", true}, {{2, 0}, "Hand", false}}},
        {"body turned", [&](auto& h) { t(h, "Holder/Body").SetLocalEulerAngles({0, 0, 90}); },
         {{{0, 2}, "Hand", true}, {{2, 0}, "Hand", false}}},
        {"body mirrored", [&](auto& h) { t(h, "Holder/Body").SetLocalScale({-1, 1, 1}); },
         {{{-2, 0}, "Hand", true}, {{2, 0}, "Hand", false}}},
        {"collider moved under its body", [&](auto& h) { t(h, "Holder/Body/Hand").SetLocalPosition({0, -2, 0}); },
         {{{0, -2}, "Hand", true}, {{2, 0}, "Hand", false}}},
        {"collider without a body moved", [&](auto& h) { t(h, "Post").SetPosition({10, 5}); },
         {{{10, 5}, "Post", true}, {{10, 0}, "Post", false}, {{11, 7}, "Flag", true}, {{11, 2}, "Flag", false}}},
        {"collider without a body turned", [&](auto& h) { t(h, "Post").SetLocalEulerAngles({0, 0, 90}); },
         {{{8, 1}, "Flag", true}, {{11, 2}, "Flag", false}}},
        {"collider without a body stretched", [&](auto& h) { t(h, "Post").SetLocalScale({3, 1, 1}); },
         {{{11.3f, 0}, "Post", true}, {{13, 2}, "Flag", true}}},
        {"collider without a body moved, then mirrored",
         [&](auto& h) {
             t(h, "Post").SetPosition({10, 1});
             // One frame lets the move reach the world by itself, so the mirroring comes as a
             // separate change: Flag goes from (11, 3) to (9, 3).
             h.RunFrames(1);
             t(h, "Post").SetLocalScale({-1, 1, 1});
         },
         {{{9, 3}, "Flag", true}, {{11, 3}, "Flag", false}, {{10, 1}, "Post", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::Harness h;
        // Gravity is off for Body so that it stays where the change puts it over many steps. Hand
        // has no Rigidbody2D of its own and follows Body; Flag is under Post, with no body above
        // it.
        h.Load(R"({"objects": [
            {"name": "Holder", "children": [
                {"name": "Body", "components": {"Rigidbody2D": {"gravityScale": 0}, "BoxCollider2D": {}},
                 "children": [{"name": "Hand", "position": [2, 0], "components": {"CircleCollider2D": {"radius": 0.25}}}]}]},
            {"name": "Post", "position": [10, 0], "components": {"BoxCollider2D": {}},
             "children": [{"name": "Flag", "position": [1, 2], "components": {"CircleCollider2D": {"radius": 0.25}}}]}]})");
        PhysicsSystem& physics = *h.engine->GetServices().physics;
        h.RunFrames(2);
        c.change(h);
        // A query sees the change at once, and steps keep it there.
        for (const char* when : {"at once", "after a step", "after more steps"}) {
            SCOPED_TRACE(when);
            for (const Probe& p : c.probes)
                EXPECT_EQ(Hits(physics, p.at, p.name), p.hit) << p.name << " at " << p.at.x << ", " << p.at.y;
            // The comparison needs a std::string, since == on two char pointers compares
            // addresses. The frames run here lead to the next round of probes: 1 before the
            // second, 10 before the third.
            h.RunFrames(std::string(when) == "at once" ? 1 : 10);
        }
    }
}

TEST(PhysicsSync, PlatformsWithoutABodyCarryWhatRestsOnThem) {
    struct Case {
        const char* name;
        const char* oscillator;
    };
    const Case cases[] = {
        {"bobbing up and down", R"({"amplitude": [0, 0.5], "period": 3})"},
        {"swaying sideways", R"({"amplitude": [0.5, 0], "period": 3})"},
        {"gliding at a steady speed", R"({"velocity": [1.5, 0]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::Harness h;
        // The platform's top is at 0.25 and the crate is 0.5 high, so the crate starts exactly in
        // contact at y = 0.5, the offset checked below.
        h.Load(std::string(R"({"objects": [
            {"name": "Platform", "components": {"BoxCollider2D": {"size": [4, 0.5]}, "Oscillator": )") + c.oscillator + R"(}},
            {"name": "Crate", "position": [0.5, 0.5], "components": {"Rigidbody2D": {}, "BoxCollider2D": {"size": [0.5, 0.5]},
                                                                   "ContactLog": {}}}]})");
        Transform& platform = h.Find("Platform")->GetTransform();
        Transform& crate = h.Find("Crate")->GetTransform();
        // The platform starts at full speed, so the crate slips until friction
        // has brought it up to speed; from then on it rides along.
        float worstDrift = 0, worstHeight = 0, settled = 0;
        for (int frame = 0; frame < 240; ++frame) {
            h.RunFrames(1);
            Vec2 offset = crate.Position() - platform.Position();
            // The sideways offset at frame 60 is the reference and drift is measured after it,
            // while the height must hold from the first frame.
            if (frame == 60) settled = offset.x;
            if (frame > 60) worstDrift = std::max(worstDrift, std::fabs(offset.x - settled));
            worstHeight = std::max(worstHeight, std::fabs(offset.y - 0.5f));
        }
        EXPECT_LT(worstDrift, 0.02f) << "the crate moves with the platform";
        EXPECT_LT(worstHeight, 0.03f) << "the crate stays on the platform";
        // A contact that broke and came back would add an end and a second begin here.
        EXPECT_EQ(h.Get<ContactLog>("Crate")->events, (std::vector<std::string>{"collision begin Platform"}))
            << "one contact the whole ride";
    }
}

TEST(PhysicsSync, AMovingTriggerWithoutABodyFindsASleepingBody) {
    testing_support::Harness h;
    // Ground's top and the crate's underside are both at y = 0, so the crate starts at rest. Sweep
    // starts 4 units to the left, clear of the crate.
    h.Load(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5], "components": {"BoxCollider2D": {"size": [20, 1]}}},
        {"name": "Crate", "position": [0, 0.25], "components": {"Rigidbody2D": {}, "BoxCollider2D": {"size": [0.5, 0.5]},
                                                              "ContactLog": {}}},
        {"name": "Sweep", "position": [-4, 0.5], "components": {"BoxCollider2D": {"isTrigger": true}, "ContactLog": {}}}]})");
    h.RunSeconds(2);
    PhysicsSystem& physics = *h.engine->GetServices().physics;
    BodyId crate = h.Get<Rigidbody2D>("Crate")->Body();
    ASSERT_FALSE(physics.World().IsAwake(crate)) << "the crate has gone to sleep";
    EXPECT_EQ(h.Find("Crate")->GetTransform().Position(), physics.World().Position(crate))
        << "where the step that put it to sleep left it";
    auto* log = h.Get<ContactLog>("Crate");
    // Drops the contact with Ground, so that what follows is Sweep's doing.
    log->events.clear();
    // At 4 units a second for 2.5 seconds Sweep travels 10 units, from x = -4 to 6, so it enters
    // the crate at 0 and leaves it again. The crate sleeps and Sweep has no body, so the contact
    // has to come from the moved collider.
    h.scene->AddComponent<Oscillator>(*h.Find("Sweep")).velocity = {4, 0};
    h.RunSeconds(2.5f);
    EXPECT_EQ(log->events, (std::vector<std::string>{"trigger begin Sweep", "trigger end Sweep"}));
    EXPECT_EQ(h.Get<ContactLog>("Sweep")->events, (std::vector<std::string>{"trigger begin Crate", "trigger end Crate"}));
}
