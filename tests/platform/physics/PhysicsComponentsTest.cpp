/*
 * Runs small scenes written as JSON through a test harness and checks what the physics components
 * do in them. Helper components sit on the objects: one writes down the contacts it is told of,
 * others push, move or switch things off at a chosen point of a frame or step. The tests load a
 * scene, run frames, change something and compare recorded events, positions or query results. The
 * list named calls is shared by the whole file and outlives a test, so a test that reads it has to
 * clear it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/FieldCodecs.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/Harness.h"

using namespace platform;

namespace {

// The order in which contacts and actions happened, across objects.
std::vector<std::string> calls;

// Records the contacts its object receives, by kind, with the other's name (also
// into calls, after its own name).
class ContactRecorder : public Component {
public:
    // Contacts heard by this object alone, oldest first; tests clear it to watch a later stretch.
    std::vector<std::string> events;
    // What the handler does besides recording. These are off by default and switched on from the
    // scene's JSON, so one component serves both passive and meddling objects.
    bool destroyOtherOnBegin = false;
    bool destroyOthersOfTheTagOnBegin = false;
    bool cloneOnBegin = false;
    // The template cloned when cloneOnBegin is set; the scene gives it by name, as in "spawn":
    // "Spark".
    TemplateRef spawn;

    // The shared list is written first because the move into events leaves the string without its
    // text.
    void Record(std::string event) {
        calls.push_back(Object().name + ": " + event);
        events.push_back(std::move(event));
    }
    // Recording comes before the destroying and cloning, so the begin is noted with the other's
    // name while that object is still untouched.
    void OnTriggerBegin(SceneObject& other) override {
        Record("trigger begin " + other.name);
        if (destroyOtherOnBegin) Scene().Destroy(other);
        // Spares the object that touched this one and destroys the rest that share its tag, which
        // may have contacts waiting in the same delivery.
        if (destroyOthersOfTheTagOnBegin)
            for (SceneObject* o : Scene().FindAllWithTag(other.tag))
                if (o != &other) Scene().Destroy(*o);
        if (cloneOnBegin) Scene().Clone(spawn, GetTransform().Position());
    }
    void OnTriggerEnd(SceneObject& other) override { Record("trigger end " + other.name); }
    void OnCollisionBegin(const Collision& c) override {
        Record("collision begin " + c.other.name);
    }
    void OnCollisionEnd(SceneObject& other) override { Record("collision end " + other.name); }

    // The names given here are the keys the scenes use under "ContactRecorder". The event list is
    // not among them, as it is filled only while running.
    static void Declare(Declaration<ContactRecorder>& d) {
        d.Field("destroyOtherOnBegin", &ContactRecorder::destroyOtherOnBegin)
            .Field("destroyOthersOfTheTagOnBegin", &ContactRecorder::destroyOthersOfTheTagOnBegin)
            .Field("cloneOnBegin", &ContactRecorder::cloneOnBegin)
            .Field("spawn", &ContactRecorder::spawn);
    }
};
VARNOK_COMPONENT(ContactRecorder);

// Sets its body's velocity in every physics step.
class Pusher : public Component {
public:
    Vec2 velocity;
    Vec2 positionBefore, positionAfterStep;
    // Runs before the body is moved in the same step, so the velocity set here already counts for
    // that step. The object must also carry a Rigidbody2D, since the result of GetComponent is
    // used without a check.
    void OnPhysicsStep() override {
        positionBefore = GetTransform().Position();
        GetComponent<Rigidbody2D>()->SetVelocity(velocity);
    }
    static void Declare(Declaration<Pusher>& d) { d.Field("velocity", &Pusher::velocity); }
};
VARNOK_COMPONENT(Pusher);

// A trigger zone at the origin and a ball that falls through it onto ground.
const char* kZoneAndBall = R"({"objects": [
    {"name": "Ground", "layer": "Ground", "position": [0, -5], "components": {"BoxCollider2D": {"size": [20, 1]}}},
    {"name": "Zone", "components": {"BoxCollider2D": {"isTrigger": true, "size": [4, 1]}, "ContactRecorder": {}}},
    {"name": "Ball", "position": [0, 2], "components": {"Rigidbody2D": {}, "CircleCollider2D": {"radius": 0.25},
                                                      "ContactRecorder": {}}}]})";

}  // namespace

// The zone's list must hold one begin and at most one end, however the contact is broken off. An
// object that is itself switched off hears no end; one that only loses its partner, or whose
// partner's collider goes, does.
TEST(PhysicsComponents, ContactsReachBothObjectsOnce) {
    struct Case {
        const char* name;
        // Left empty for the case in which the ball simply falls on.
        std::function<void(testing_support::Harness&)> whileInside;
        std::vector<std::string> zoneEvents;
    };
    const Case cases[] = {
        {"falls through", nullptr, {"trigger begin Ball", "trigger end Ball"}},
        {"zone switched off inside",
         [](auto& h) { h.Find("Zone")->SetActive(false); },
         {"trigger begin Ball"}},
        {"ball's collider switched off inside",
         [](auto& h) { h.template Get<CircleCollider2D>("Ball")->SetEnabled(false); },
         {"trigger begin Ball", "trigger end Ball"}},
        {"ball destroyed inside",
         [](auto& h) { h.scene->Destroy(*h.Find("Ball")); },
         {"trigger begin Ball", "trigger end Ball"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::Harness h;
        h.Load(kZoneAndBall);
        auto* zone = h.Get<ContactRecorder>("Zone");
        // Steps a frame at a time and stops at the first event, so the change below happens while
        // the ball is still inside. The limit of 300 frames keeps a missing contact from looping
        // forever; the assertion after it then fails.
        for (int i = 0; i < 300 && zone->events.empty(); ++i) h.RunFrames(1);
        ASSERT_EQ(zone->events, (std::vector<std::string>{"trigger begin Ball"}));
        if (c.whileInside) c.whileInside(h);
        // Runs well past the moment the ball would leave, so that a second end or a stray begin
        // would show up too.
        h.RunFrames(240);
        EXPECT_EQ(zone->events, c.zoneEvents);
    }
}

// The ball passes through the trigger without colliding and comes to rest on the ground, so its
// list shows both kinds of contact in order.
TEST(PhysicsComponents, CollisionNamesTheOtherObjectAndSwitchingOnInsideBegins) {
    testing_support::Harness h;
    h.Load(kZoneAndBall);
    auto* ball = h.Get<ContactRecorder>("Ball");
    h.RunSeconds(3);
    EXPECT_EQ(ball->events, (std::vector<std::string>{"trigger begin Zone", "trigger end Zone",
                                                      "collision begin Ground"}));
    // A zone switched on around the resting ball begins a contact.
    SceneObject* zone = h.Find("Zone");
    // Switched off before it is moved, so that the move alone begins nothing. The frames that
    // follow let this settle before the list is cleared, and what is recorded afterwards can only
    // come from switching on.
    zone->SetActive(false);
    zone->GetTransform().SetPosition(h.Find("Ball")->GetTransform().Position());
    h.RunFrames(2);
    ball->events.clear();
    zone->SetActive(true);
    h.RunFrames(3);
    EXPECT_EQ(ball->events, (std::vector<std::string>{"trigger begin Zone"}));
}

// Both changes to the scene are made while a contact is being delivered. The delivery has to
// survive losing the ball and gaining an object, and the zone must still hear the end with the
// destroyed ball's name.
TEST(PhysicsComponents, HandlersMayDestroyAndCloneInsideAContact) {
    testing_support::Harness h;
    h.AddTemplate("Spark", R"({"name": "Spark"})");
    h.Load(R"({"objects": [
        {"name": "Zone", "components": {"BoxCollider2D": {"isTrigger": true, "size": [4, 1]},
                                       "ContactRecorder": {"destroyOtherOnBegin": true, "cloneOnBegin": true, "spawn": "Spark"}}},
        {"name": "Ball", "position": [0, 2], "components": {"Rigidbody2D": {}, "CircleCollider2D": {"radius": 0.25}}}]})");
    h.RunSeconds(2);
    EXPECT_EQ(h.Find("Ball"), nullptr);
    EXPECT_NE(h.Find("Spark"), nullptr);
    EXPECT_EQ(h.Get<ContactRecorder>("Zone")->events,
              (std::vector<std::string>{"trigger begin Ball", "trigger end Ball"}));
}

// The queries in this test are mostly made right after a transform is changed, with no frame run
// between, so they also show that a query takes up pending moves.
TEST(PhysicsComponents, QueriesAndBodies) {
    testing_support::Harness h;
    h.Load(R"({"objects": [
        {"name": "Ground", "layer": "Ground", "position": [0, -1], "components": {"BoxCollider2D": {"size": [20, 1]}}},
        {"name": "Glass", "layer": "IgnoreRaycast", "position": [3, 0], "components": {"BoxCollider2D": {"size": [1, 5]}}},
        {"name": "Wall", "position": [6, 0], "components": {"BoxCollider2D": {"size": [1, 5]}}},
        {"name": "Lift", "position": [-5, 3], "components": {"Rigidbody2D": {"bodyType": "Kinematic"},
                                                            "BoxCollider2D": {}}},
        {"name": "Body", "position": [-8, 3], "scale": [1, 1], "components": {"Rigidbody2D": {"gravityScale": 0}},
         "children": [{"name": "Hand", "position": [1, 0], "components": {"CircleCollider2D": {"radius": 0.2}}}]}]})");
    PhysicsSystem& physics = *h.engine->GetServices().physics;
    // A mask has one bit for each layer, at the layer's index; index 3, for example, gives 1 << 3
    // = 8.
    LayerMask ground{1u << h.engine->Build().LayerIndex("Ground")};
    LayerMask player{1u << h.engine->Build().LayerIndex("Player")};
    // The ground's top is at -1 + 0.5 = -0.5. A circle of 0.2 around -0.4 reaches down to -0.6 and
    // so overlaps it.
    EXPECT_TRUE(physics.OverlapCircle({0, -0.4f}, 0.2f, ground)) << "ground under the feet";
    EXPECT_FALSE(physics.OverlapCircle({0, -0.4f}, 0.2f, player)) << "not on another mask";
    // Glass spans x 2.5 to 3.5 and would be hit first if its layer counted. The wall's near face
    // is at 6 - 0.5 = 5.5, which is the distance expected.
    auto hit = physics.Raycast({0, 0}, {1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "Wall") << "passes the IgnoreRaycast collider";
    EXPECT_NEAR(hit->distance, 5.5f, 1e-3f);

    // A kinematic body switched to dynamic starts to fall.
    auto* lift = h.Get<Rigidbody2D>("Lift");
    // Gravity does not act on a kinematic body, so the height must be unchanged after these
    // frames; otherwise the fall checked below would prove nothing about the switch.
    h.RunFrames(30);
    EXPECT_FLOAT_EQ(h.Find("Lift")->GetTransform().Position().y, 3);
    lift->SetBodyType(BodyType::Dynamic);
    h.RunFrames(30);
    EXPECT_LT(h.Find("Lift")->GetTransform().Position().y, 2.5f);

    // Mirroring the body's object puts its offset child collider on the other side.
    EXPECT_TRUE(physics.OverlapCircle({-7, 3}, 0.1f, physics.DefaultMask()));
    // The hand sits 1 to the right of the body at x -8, so at -7. With x mirrored its offset
    // becomes -1 and it moves to -9.
    h.Find("Body")->GetTransform().SetLocalScale({-1, 1, 1});
    EXPECT_FALSE(physics.OverlapCircle({-7, 3}, 0.1f, physics.DefaultMask()));
    EXPECT_TRUE(physics.OverlapCircle({-9, 3}, 0.1f, physics.DefaultMask()));

    // A body follows its transform when code moves it.
    h.Find("Body")->GetTransform().SetPosition({-20, 10});
    // The mirrored scale is still in place, which puts the hand at -20 - 1 = -21. Either side is
    // accepted, since the check is about following the move and not about mirroring.
    EXPECT_TRUE(physics.OverlapCircle({-19, 10}, 0.1f, physics.DefaultMask()) ||
                physics.OverlapCircle({-21, 10}, 0.1f, physics.DefaultMask()));
}

// With no gravity, a step of 0.02 at speed 10 covers 0.2. If the velocity set in OnPhysicsStep
// came into force a step late, x would still be 0.
TEST(PhysicsComponents, VelocitySetInThePhysicsStepMovesTheBodyInThatStep) {
    testing_support::Harness h;
    h.Load(R"({"objects": [{"name": "Mover", "components": {"Rigidbody2D": {"gravityScale": 0},
        "BoxCollider2D": {}, "Pusher": {"velocity": [10, 0]}}}]})");
    h.RunFrames(1, 0.02f);  // exactly one step
    EXPECT_NEAR(h.Find("Mover")->GetTransform().Position().x, 0.2f, 1e-4f);
    EXPECT_NEAR(h.Get<Rigidbody2D>("Mover")->Velocity().x, 10, 1e-4f);
}

namespace {

// Runs an action once, in its frame work, between two entries in calls.
class FrameAction : public Component {
public:
    std::function<void()> action;
    // Does nothing until a test assigns an action. The action is cleared after it has returned,
    // since clearing it while it runs would destroy the function being executed; the next frame
    // then finds it empty and adds no entries.
    void OnFrame() override {
        if (!action) return;
        calls.push_back("switching off");
        action();
        calls.push_back("switched off");
        action = nullptr;
    }
    static void Declare(Declaration<FrameAction>&) {}
};
VARNOK_COMPONENT(FrameAction);

}  // namespace

// The two marks that FrameAction puts into calls show when the ends arrive: an end delivered from
// inside the switching call would land between them.
TEST(PhysicsComponents, SwitchingOffInAFrameEndsContactsAtTheNextDeliveryNotInsideTheCall) {
    struct Case {
        const char* name;
        std::function<void(testing_support::Harness&)> switchOff;
        std::vector<std::string> ends;  // in either order
    };
    // An object that is switched off or destroyed is no longer told of the end, so those cases
    // expect the ball's entry alone. Where just a component is switched off, both objects stay
    // active and both are told.
    const Case cases[] = {
        {"zone switched off",
         [](auto& h) { h.Find("Zone")->SetActive(false); },
         {"Ball: trigger end Zone"}},
        {"zone's collider switched off",
         [](auto& h) { h.template Get<BoxCollider2D>("Zone")->SetEnabled(false); },
         {"Ball: trigger end Zone", "Zone: trigger end Ball"}},
        {"zone destroyed",
         [](auto& h) { h.scene->Destroy(*h.Find("Zone")); },
         {"Ball: trigger end Zone"}},
        {"ball's body switched off",
         [](auto& h) { h.template Get<Rigidbody2D>("Ball")->SetEnabled(false); },
         {"Ball: trigger end Zone", "Zone: trigger end Ball"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::Harness h;
        // The ball starts at the centre of the zone and has no gravity, so the contact begins in
        // the first steps and would last for good if nothing were switched off.
        h.Load(R"({"objects": [
            {"name": "Director", "components": {"FrameAction": {}}},
            {"name": "Zone", "components": {"BoxCollider2D": {"isTrigger": true, "size": [4, 4]}, "ContactRecorder": {}}},
            {"name": "Ball", "components": {"Rigidbody2D": {"gravityScale": 0}, "CircleCollider2D": {"radius": 0.25},
                                           "ContactRecorder": {}}}]})");
        // Earlier tests and earlier cases leave their entries in the shared list.
        calls.clear();
        h.RunFrames(3);
        ASSERT_EQ(calls.size(), 2u) << "both sides heard the begin";
        calls.clear();
        // The lambda holds c and h by reference. That works because it runs within the RunFrames
        // call below and is cleared there, while both still exist.
        h.Get<FrameAction>("Director")->action = [&] { c.switchOff(h); };
        h.RunFrames(1);
        // Stops the test here if the marks are missing, as the indexing and the begin() + 2 below
        // need two entries.
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[0], "switching off");
        EXPECT_EQ(calls[1], "switched off") << "nothing is delivered inside the call";
        std::vector<std::string> ends(calls.begin() + 2, calls.end());
        std::vector<std::string> expected = c.ends;
        // Which side is told first is not part of what is tested, so both lists are sorted before
        // they are compared.
        std::sort(ends.begin(), ends.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ends, expected) << "delivered by the end of the same frame";
        h.RunFrames(10);
        // Two marks plus the expected ends: a case with two ends must still have 4 entries after
        // ten more frames.
        EXPECT_EQ(calls.size(), 2 + c.ends.size()) << "and nothing more";
    }
}

TEST(PhysicsComponents, AContactWithAnObjectDestroyedEarlierInTheSameDeliveryIsDropped) {
    // Two balls enter the zone in the same step; the zone's handler of the first
    // begin destroys the other ball, whose begin then reaches nobody, and whose
    // leaving ends nothing anyone heard begin.
    testing_support::Harness h;
    // The balls start at the same height, 1 to either side of the zone's middle, and so reach it
    // in the same step. There is no ground, so the ball that is kept falls out again and its
    // contact ends.
    h.Load(R"({"objects": [
        {"name": "Zone", "components": {"BoxCollider2D": {"isTrigger": true, "size": [6, 1]},
                                       "ContactRecorder": {"destroyOthersOfTheTagOnBegin": true}}},
        {"name": "Left", "tag": "Ball", "position": [-1, 2], "components": {"Rigidbody2D": {},
            "CircleCollider2D": {"radius": 0.25}, "ContactRecorder": {}}},
        {"name": "Right", "tag": "Ball", "position": [1, 2], "components": {"Rigidbody2D": {},
            "CircleCollider2D": {"radius": 0.25}, "ContactRecorder": {}}}]})");
    calls.clear();
    h.RunSeconds(3);
    // Either ball may be delivered first, so the survivor is looked up instead of assumed, and the
    // expected entries are built from its name.
    std::string kept = h.Find("Left") ? "Left" : "Right";
    std::string gone = kept == "Left" ? "Right" : "Left";
    EXPECT_EQ(h.Find(gone), nullptr);
    std::vector<std::string> sorted = calls;
    std::sort(sorted.begin(), sorted.end());
    // Written in sorted order: the ball's name comes before Zone, and begin before end. An entry
    // that named the destroyed ball would make the list longer and fail the comparison.
    EXPECT_EQ(sorted, (std::vector<std::string>{
                          kept + ": trigger begin Zone", kept + ": trigger end Zone",
                          "Zone: trigger begin " + kept, "Zone: trigger end " + kept}));
}

// Transforms moved in code reach the physics world, and colliders without a
// body that move keep their contacts right.
namespace {

// Moves its object in every physics step along start + amplitude * sin(2 pi t / period),
// or by a steady velocity when the period is 0.
class Oscillator : public Component {
public:
    Vec2 amplitude;
    // Zero leaves out the sine and keeps just the steady velocity.
    float period = 0;
    Vec2 velocity;
    // Where the object was when the component started; the path is laid out from here.
    Vec2 start;
    float elapsed = 0;
    void OnStart() override { start = GetTransform().Position(); }
    // The position is worked out from the start and the elapsed time, not added to the last
    // position, so rounding does not pile up. With amplitude 0.5 and period 3, elapsed 0.75 is a
    // quarter period: the sine is 1 and the object is 0.5 from its start.
    void OnPhysicsStep() override {
        elapsed += Time().deltaTime;
        Vec2 at = start + velocity * elapsed;
        // The check also keeps a period of zero out of the division.
        if (period > 0) at = at + amplitude * std::sin(2 * kPi * elapsed / period);
        GetTransform().SetPosition(at);
        // A query between the move and the step already sees the object there.
        if (queryAfterMoving && !Physics().OverlapCircle(at, 0.01f, Physics().DefaultMask()))
            ++queriesMissed;
    }
    bool queryAfterMoving = false;
    // Counts instead of failing on the spot, so a test can check it once after the run.
    int queriesMissed = 0;
    static void Declare(Declaration<Oscillator>& d) {
        d.Field("amplitude", &Oscillator::amplitude)
            .Field("period", &Oscillator::period)
            .Field("velocity", &Oscillator::velocity)
            .Field("queryAfterMoving", &Oscillator::queryAfterMoving);
    }
};
VARNOK_COMPONENT(Oscillator);

// Looks for the name among the colliders found near the point, so another object overlapping the
// same spot does not upset the answer. The radius is small enough to tell a moved collider from
// one left behind.
bool Hits(PhysicsSystem& physics, Vec2 at, const std::string& name) {
    std::vector<SceneObject*> found = physics.OverlapCircleAll(at, 0.05f, physics.DefaultMask());
    return std::any_of(found.begin(), found.end(), [&](SceneObject* o) { return o->name == name; });
}

}  // namespace

// Most cases probe the new place and the old one: a hit at the new place alone would miss a
// collider left behind in the world.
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
    // The result of Find is used without a check, so a path has to name an object in the scene,
    // such as "Holder/Body/Hand".
    auto t = [](testing_support::Harness& h, const char* path) -> Transform& {
        return h.Find(path)->GetTransform();
    };
    const Case cases[] = {
        {"body moved",
         [&](auto& h) {
             // Only the body is moved, yet the hand, 2 to its right, must be found at 0 + 2, 5.
             t(h, "Holder/Body").SetPosition({0, 5});
         },
         {{{0, 5}, "Body", true}, {{0, 0}, "Body", false}, {{2, 5}, "Hand", true}}},
        {"holder of a body moved",
         [&](auto& h) {
             // The body's own local position does not change here; it moves because its parent
             // does, and the hand ends up at -4 + 2 = -2.
             t(h, "Holder").SetLocalPosition({-4, 0, 0});
         },
         {{{-4, 0}, "Body", true}, {{-2, 0}, "Hand", true}, {{2, 0}, "Hand", false}}},
        {"body turned",
         [&](auto& h) {
             // A quarter turn to the left takes the hand's offset from (2, 0) to (0, 2).
             t(h, "Holder/Body").SetLocalEulerAngles({0, 0, 90});
         },
         {{{0, 2}, "Hand", true}, {{2, 0}, "Hand", false}}},
        {"body mirrored",
         [&](auto& h) {
             t(h, "Holder/Body").SetLocalScale({-1, 1, 1});
         },
         {{{-2, 0}, "Hand", true}, {{2, 0}, "Hand", false}}},
        {"collider moved under its body",
         [&](auto& h) {
             // The hand has no body of its own, so its shape has to be moved on the parent's body
             // while that body stays put.
             t(h, "Holder/Body/Hand").SetLocalPosition({0, -2, 0});
         },
         {{{0, -2}, "Hand", true}, {{2, 0}, "Hand", false}}},
        {"collider without a body moved",
         [&](auto& h) {
             t(h, "Post").SetPosition({10, 5});
         },
         {{{10, 5}, "Post", true},
          {{10, 0}, "Post", false},
          {{11, 7}, "Flag", true},
          {{11, 2}, "Flag", false}}},
        {"collider without a body turned",
         [&](auto& h) {
             // The quarter turn takes the flag's offset (1, 2) to (-2, 1), so from the post at
             // (10, 0) it lands at (8, 1).
             t(h, "Post").SetLocalEulerAngles({0, 0, 90});
         },
         {{{8, 1}, "Flag", true}, {{11, 2}, "Flag", false}}},
        {"collider without a body stretched",
         [&](auto& h) {
             // The stretch also applies to the child's offset: 3 * 1 puts the flag at x 13, with
             // its height unchanged at 2.
             t(h, "Post").SetLocalScale({3, 1, 1});
         },
         {{{11.3f, 0}, "Post", true}, {{13, 2}, "Flag", true}}},
        {"collider without a body moved, then mirrored",
         [&](auto& h) {
             t(h, "Post").SetPosition({10, 1});
             // The frame lets the move be taken up by itself, so the mirroring has to work on a
             // collider that has already been moved once. The flag then sits at 10 - 1 = 9, 1 + 2
             // = 3.
             h.RunFrames(1);
             t(h, "Post").SetLocalScale({-1, 1, 1});
         },
         {{{9, 3}, "Flag", true}, {{11, 3}, "Flag", false}, {{10, 1}, "Post", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::Harness h;
        h.Load(R"({"objects": [
            {"name": "Holder", "children": [
                {"name": "Body", "components": {"Rigidbody2D": {"gravityScale": 0}, "BoxCollider2D": {}},
                 "children": [{"name": "Hand", "position": [2, 0], "components": {"CircleCollider2D": {"radius": 0.25}}}]}]},
            {"name": "Post", "position": [10, 0], "components": {"BoxCollider2D": {}},
             "children": [{"name": "Flag", "position": [1, 2], "components": {"CircleCollider2D": {"radius": 0.25}}}]}]})");
        PhysicsSystem& physics = *h.engine->GetServices().physics;
        // Colliders are attached by the physics steps, so the scene runs first and the change then
        // meets shapes already in the world.
        h.RunFrames(2);
        c.change(h);
        // A query sees the change at once, and steps keep it there.
        for (const char* when : {"at once", "after a step", "after more steps"}) {
            SCOPED_TRACE(when);
            for (const Probe& p : c.probes)
                EXPECT_EQ(Hits(physics, p.at, p.name), p.hit)
                    << p.name << " at " << p.at.x << ", " << p.at.y;
            // The frames run after the probes: the first round sees no step since the change, the
            // second one frame, the third ten more.
            h.RunFrames(std::string(when) == "at once" ? 1 : 10);
        }
    }
}

// The platform has no Rigidbody2D and is placed anew in each step, so a crate can ride along only
// if the physics world gives the platform a speed that friction can pass on.
TEST(PhysicsSync, PlatformsWithoutABodyCarryWhatRestsOnThem) {
    struct Case {
        const char* name;
        const char* oscillator;
    };
    const Case cases[] = {
        {"bobbing up and down", R"({"amplitude": [0, 0.5], "period": 3})"},
        {"swaying sideways", R"({"amplitude": [0.5, 0], "period": 3})"},
        {"gliding at a steady speed", R"({"velocity": [1.5, 0]})"},
        {"swaying, queried after each move",
         R"({"amplitude": [0.5, 0], "period": 3, "queryAfterMoving": true})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::Harness h;
        // The case's text is a complete JSON object and is set in as the value of "Oscillator".
        // Platform and crate both have a half height of 0.25, so the crate's centre at 0.5 starts
        // it just touching the top.
        h.Load(std::string(R"({"objects": [
            {"name": "Platform", "components": {"BoxCollider2D": {"size": [4, 0.5]}, "Oscillator": )") +
               c.oscillator + R"(}},
            {"name": "Crate", "position": [0.5, 0.5], "components": {"Rigidbody2D": {}, "BoxCollider2D": {"size": [0.5, 0.5]},
                                                                   "ContactRecorder": {}}}]})");
        Transform& platform = h.Find("Platform")->GetTransform();
        Transform& crate = h.Find("Crate")->GetTransform();
        // The platform starts at full speed, so the crate slips until friction
        // has brought it up to speed; from then on it rides along.
        float worstDrift = 0, worstHeight = 0, settled = 0;
        for (int frame = 0; frame < 240; ++frame) {
            h.RunFrames(1);
            Vec2 offset = crate.Position() - platform.Position();
            // The sideways offset at frame 60 becomes the reference, after the first slip is over;
            // later frames are compared with it and not with the starting offset.
            if (frame == 60) settled = offset.x;
            if (frame > 60) worstDrift = std::max(worstDrift, std::fabs(offset.x - settled));
            // Height is watched from the first frame on, because the crate should neither sink in
            // nor lift off even while it slips. The expected 0.5 is the two half heights added
            // together.
            worstHeight = std::max(worstHeight, std::fabs(offset.y - 0.5f));
        }
        EXPECT_LT(worstDrift, 0.02f) << "the crate moves with the platform";
        EXPECT_LT(worstHeight, 0.03f) << "the crate stays on the platform";
        // A crate that hopped or lost touch as the platform moved would add an end and another
        // begin.
        EXPECT_EQ(h.Get<ContactRecorder>("Crate")->events,
                  (std::vector<std::string>{"collision begin Platform"}))
            << "one contact the whole ride";
        EXPECT_EQ(h.Get<Oscillator>("Platform")->queriesMissed, 0);
    }
}

// A sleeping body is not moved by the simulation, so the contact has to be found from the
// trigger's side as it sweeps past.
TEST(PhysicsSync, AMovingTriggerWithoutABodyFindsASleepingBody) {
    testing_support::Harness h;
    h.Load(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5], "components": {"BoxCollider2D": {"size": [20, 1]}}},
        {"name": "Crate", "position": [0, 0.25], "components": {"Rigidbody2D": {}, "BoxCollider2D": {"size": [0.5, 0.5]},
                                                              "ContactRecorder": {}}},
        {"name": "Sweep", "position": [-4, 0.5], "components": {"BoxCollider2D": {"isTrigger": true}, "ContactRecorder": {}}}]})");
    // The crate starts resting exactly on the ground, 0.25 - 0.25 = 0, so two seconds are enough
    // for it to come to rest and sleep.
    h.RunSeconds(2);
    PhysicsSystem& physics = *h.engine->GetServices().physics;
    BodyId crate = h.Get<Rigidbody2D>("Crate")->Body();
    // If the crate were still awake, the rest of the test would say nothing about sleeping bodies,
    // so it stops here.
    ASSERT_FALSE(physics.World().IsAwake(crate)) << "the crate has gone to sleep";
    EXPECT_EQ(h.Find("Crate")->GetTransform().Position(), physics.World().Position(crate))
        << "where the step that put it to sleep left it";
    auto* log = h.Get<ContactRecorder>("Crate");
    // Drops the contact with the ground. That contact must also stay unbroken from here on, or its
    // end would appear in the list below.
    log->events.clear();
    // The component is added while the scene runs and takes its start from where the zone is. At
    // speed 4 for 2.5 seconds it goes from x -4 to 6, right across the crate at 0, which gives one
    // begin and one end.
    h.scene->AddComponent<Oscillator>(*h.Find("Sweep")).velocity = {4, 0};
    h.RunSeconds(2.5f);
    EXPECT_EQ(log->events, (std::vector<std::string>{"trigger begin Sweep", "trigger end Sweep"}));
    EXPECT_EQ(h.Get<ContactRecorder>("Sweep")->events,
              (std::vector<std::string>{"trigger begin Crate", "trigger end Crate"}));
}

// The collider outlines of --debug-colliders: each attached collider outlined in
// world space (its object's position, rotation and scale applied), triggers in
// another colour than solid colliders; one switched off is not drawn.
TEST(PhysicsComponents, DebugDrawingOutlinesTheAttachedCollidersInTheWorld) {
    testing_support::Harness h;
    h.Load(R"({"objects": [
        {"name": "Crate", "position": [2, 1], "rotation": 90, "scale": [2, 1],
         "components": {"BoxCollider2D": {"size": [1, 0.5], "offset": [0.5, 0]}}},
        {"name": "Zone", "position": [-3, 0], "components": {"CircleCollider2D": {"radius": 1, "isTrigger": true}}},
        {"name": "Off", "active": false, "components": {"BoxCollider2D": {}}}]})");
    h.RunSeconds(0.1f);  // colliders are attached by the physics steps
    struct Line {
        Vec2 from, to;
        Color color;
    };
    std::vector<Line> lines;
    // The callback is handed one line segment at a time. The checks below rely on the crate's
    // lines coming before the zone's.
    h.engine->GetServices().physics->DebugDraw([&](Vec2 from, Vec2 to, Color color) {
        lines.push_back({from, to, color});
    });
    // Stops the test on a wrong count, as the loops below index into the list. A drawn outline for
    // the inactive box would add four lines.
    ASSERT_EQ(lines.size(), 4u + 16u) << "a box's four sides and a circle's sixteen";
    auto near = [](Vec2 a, Vec2 b) {
        return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f;
    };
    // The box spans x 0..1, y -0.25..0.25 on its object, scaled by 2 along x, turned a quarter to
    // the left, at (2, 1).
    const Vec2 corners[] = {{2.25f, 1}, {2.25f, 3}, {1.75f, 3}, {1.75f, 1}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(near(lines[i].from, corners[i])) << lines[i].from.x << ", " << lines[i].from.y;
        // The remainder closes the outline: the fourth side ends at corner 0 again.
        EXPECT_TRUE(near(lines[i].to, corners[(i + 1) % 4]))
            << lines[i].to.x << ", " << lines[i].to.y;
    }
    for (size_t i = 4; i < lines.size(); ++i) {
        // The distance of a segment's start from the zone's centre must equal the radius, 1,
        // wherever on the circle the drawing begins.
        const Vec2 d = lines[i].from - Vec2{-3, 0};
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y), 1, 1e-4f) << "on the trigger's circle";
    }
    EXPECT_NE(lines[0].color.b, lines[4].color.b)
        << "a trigger is told apart from a solid collider";
}

// A scene made again plays as it did the first time: the world it is made in keeps
// nothing of the scene before (the order its shapes are found in, its allocators), so a
// pile of boxes and balls falls the same way to the last bit.
TEST(PhysicsComponents, ASceneMadeAgainPlaysAsTheFirstTime) {
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back({{"name", "Floor"},
                       {"position", {0, -0.5}},
                       {"components", {{"BoxCollider2D", {{"size", {40, 1}}}}}}});
    // Two boxes to one ball, 40 and 20 in all, laid out in six rows of ten. Within a row they are
    // 0.45 apart but 0.5 wide, so neighbours overlap at the start and push each other away, which
    // makes the outcome sensitive to the order of solving. Piece 23 is in column 3 of row 2: x =
    // 1.35 + 0.2 = 1.55, y = 1 + 1.2 = 2.2.
    for (int i = 0; i < 60; ++i) {
        nlohmann::json shape = i % 3 == 2
                                   ? nlohmann::json{{"CircleCollider2D", {{"radius", 0.25}}}}
                                   : nlohmann::json{{"BoxCollider2D", {{"size", {0.5, 0.5}}}}};
        shape["Rigidbody2D"] = nlohmann::json::object();
        objects.push_back({{"name", "Piece" + std::to_string(i)},
                           {"position", {(i % 10) * 0.45 + (i / 10) * 0.1, 1 + (i / 10) * 0.6}},
                           {"components", shape}});
    }
    // Made into text once, so the three plays load exactly the same scene.
    const std::string scene = nlohmann::json{{"objects", objects}}.dump();
    // One harness serves the three plays. A new one for each would hide whatever a former scene
    // leaves behind.
    testing_support::Harness h;
    // Loads the scene anew, runs it for 240 frames and returns the x and y of the pieces in the
    // order of their names, 120 numbers in all.
    auto play = [&] {
        h.Load(scene);
        h.RunFrames(240);
        std::vector<float> at;
        for (int i = 0; i < 60; ++i) {
            const Vec2 p = h.Find("Piece" + std::to_string(i))->GetTransform().Position();
            at.push_back(p.x);
            at.push_back(p.y);
        }
        return at;
    };
    const std::vector<float> first = play();
    // Comparing the vectors compares the floats exactly, without a tolerance, so a difference in
    // the last bit of one coordinate fails the test.
    EXPECT_EQ(play(), first) << "the second making";
    EXPECT_EQ(play(), first) << "the third";
}
