/*
 * Drives a physics world through its public calls and checks positions, queries and contact
 * events. Scene bundles a world with helpers that build bodies and colliders, step time and gather
 * events; owner numbers given to the colliders identify them in the results. Most behaviours sit
 * in a table of scenarios, each run on a fresh Scene by one parameterized test. Separate tests
 * cover contacts that begin or end through a switch, removal or new placement instead of motion.
 * The last one runs the same pile twice and compares the results bit for bit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

using namespace platform;

namespace {

// Fifty steps make one second, which is how the step counts below translate into fall times and
// turns.
constexpr float kStep = 0.02f;
// These must match the order of the names in TestLayers, since a layer's index is its place in
// that list.
constexpr int kDefault = 0, kGround = 1, kIgnoreRaycast = 2, kPlayer = 3;

PhysicsLayers TestLayers() {
    Log log;
    PhysicsLayers layers;
    // The empty pair list leaves collisions on between all layers; the scenario that needs an
    // exclusion builds its own world.
    layers.Load(log, "test", {"Default", "Ground", "IgnoreRaycast", "Player"}, {});
    return layers;
}

// A small world with gravity, a few helpers and the contact events seen so far.
struct Scene {
    // Declared before world because members are built in declaration order and world's initializer
    // uses the log.
    Log log;
    PhysicsWorld world{log, {0, -10}, TestLayers()};
    // Grows until a test clears it, so a check made after clear() sees only what happened since.
    std::vector<ContactEvent> events;

    BodyId Body(BodyType type, Vec2 at, uint64_t owner = 0) {
        BodyDef def;
        def.type = type;
        def.position = at;
        def.owner = owner;
        return world.CreateBody(def);
    }
    // The owner here belongs to the collider and is separate from the owner given to Body; contact
    // events and query hits report the collider's.
    ColliderId Box(BodyId body, Vec2 size, uint64_t owner, int layer = kDefault,
                   bool trigger = false) {
        ColliderDef def;
        def.shape = ColliderShape::Box;
        def.size = size;
        def.owner = owner;
        def.layer = layer;
        def.trigger = trigger;
        return world.AddCollider(body, def);
    }
    ColliderId Circle(BodyId body, float radius, uint64_t owner, int layer = kDefault) {
        ColliderDef def;
        def.shape = ColliderShape::Circle;
        def.radius = radius;
        def.owner = owner;
        def.layer = layer;
        return world.AddCollider(body, def);
    }
    // Events are taken after each single step, so the list keeps the order in which the steps
    // raised them.
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) {
            world.Step(kStep);
            Collect();
        }
    }
    // Also called without a step, to pick up events raised directly by calls such as
    // RemoveCollider.
    void Collect() {
        for (const ContactEvent& e : world.TakeContactEvents()) events.push_back(e);
    }
    // Events of the pair with these owners, in order.
    std::vector<ContactEvent> Between(uint64_t a, uint64_t b) const {
        // Either order matches, so a test does not depend on which collider of a pair is reported
        // as A.
        std::vector<ContactEvent> out;
        for (const ContactEvent& e : events)
            if ((e.ownerA == a && e.ownerB == b) || (e.ownerA == b && e.ownerB == a))
                out.push_back(e);
        return out;
    }
    // Looks through all hits instead of the first, so other colliders at the same spot do not hide
    // the wanted owner.
    bool Found(Vec2 at, float radius, LayerBits mask, uint64_t owner) const {
        for (const OverlapHit& hit : world.OverlapCircle(at, radius, mask))
            if (hit.owner == owner) return true;
        return false;
    }
};

// Turns a history into a short string: "BE" is one begin followed by one end, "" is no events.
// Comparing strings checks both the number and the order at once.
std::string Edges(const std::vector<ContactEvent>& events) {
    std::string out;
    for (const ContactEvent& e : events) out += e.begin ? "B" : "E";
    return out;
}

struct Scenario {
    const char* name;
    std::function<void(Scene&)> run;
    // GoogleTest finds this by argument-dependent lookup and prints the name for a failing
    // parameter instead of its raw bytes.
    friend void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }
};

// To add a behaviour, add an entry: the name becomes part of the test's name, and the function
// gets a new Scene.
const Scenario kScenarios[] = {
    {"GroundFoundByCircleOnItsMaskOnly",
     [](Scene& s) {
         BodyId ground = s.Body(BodyType::Static, {0, 0});
         s.Box(ground, {20, 1}, 1, kGround);
         BodyId post = s.Body(BodyType::Static, {10, 10});
         s.Circle(post, 1, 2, kGround);
         struct Probe {
             Vec2 at;
             LayerBits mask;
             uint64_t owner;
             bool found;
         };
         // The ground's top is at y = 0.5. A circle of radius 0.2 at 0.6 reaches down to 0.4 and
         // touches; at 0.8 it reaches only 0.6. For the post, touching needs a centre distance of
         // at most 1 + 0.2 = 1.2: an offset of 0.9 on both axes gives about 1.27, and 0.6 gives
         // about 0.85.
         const Probe probes[] = {
             {{0, 0.6f}, PhysicsLayers::Bit(kGround), 1, true},
             {{0, 0.6f}, s.world.Layers().DefaultQueryMask(), 1, true},
             {{0, 0.6f}, PhysicsLayers::Bit(kPlayer) | PhysicsLayers::Bit(kDefault), 1, false},
             {{0, 0.8f}, PhysicsLayers::Bit(kGround), 1, false},
             // Inside the circle's bounding box but outside the circle.
             {{10.9f, 10.9f}, PhysicsLayers::Bit(kGround), 2, false},
             {{10.6f, 10.6f}, PhysicsLayers::Bit(kGround), 2, true},
         };
         for (const Probe& p : probes)
             EXPECT_EQ(s.Found(p.at, 0.2f, p.mask, p.owner), p.found)
                 << "at " << p.at.x << "," << p.at.y;
     }},
    {"RayHitsFirstOfDefaultMaskPassingIgnoreRaycast",
     [](Scene& s) {
         BodyId hidden = s.Body(BodyType::Static, {-2, 0});
         s.Box(hidden, {1, 1}, 1, kIgnoreRaycast);
         BodyId wall = s.Body(BodyType::Static, {0, 0});
         s.Box(wall, {1, 1}, 2, kDefault);
         BodyId zone = s.Body(BodyType::Static, {3, 0});
         s.Box(zone, {1, 1}, 3, kDefault, true);
         LayerBits mask = s.world.Layers().DefaultQueryMask();

         // The direction has length 2 on purpose: the distance must still come back in world
         // units. From x = -5 to the wall's face at -0.5 is 4.5, and the hidden box in between is
         // skipped by the mask.
         auto hit = s.world.RayCast({-5, 0}, {2, 0}, 100, mask);
         ASSERT_TRUE(hit);
         EXPECT_EQ(hit->owner, 2u);
         EXPECT_NEAR(hit->distance, 4.5f, 0.02f);
         EXPECT_NEAR(hit->point.x, -0.5f, 0.02f);
         EXPECT_NEAR(hit->normal.x, -1, 1e-4f);

         // Starts beyond the wall, so the first thing ahead is the trigger zone: rays report
         // triggers too.
         auto trigger = s.world.RayCast({1, 0}, {1, 0}, 100, mask);
         ASSERT_TRUE(trigger);
         EXPECT_EQ(trigger->owner, 3u);

         EXPECT_FALSE(s.world.RayCast({-5, 0}, {1, 0}, 4, mask))
             << "the wall is beyond the distance";
         // With every bit set the IgnoreRaycast box is no longer skipped, and it stands in front
         // of the wall.
         auto all = s.world.RayCast({-5, 0}, {1, 0}, 100, ~LayerBits{0});
         ASSERT_TRUE(all);
         EXPECT_EQ(all->owner, 1u);
     }},
    {"RayStartingInsideReportsThatCollider",
     [](Scene& s) {
         BodyId box = s.Body(BodyType::Static, {0, 0});
         s.Box(box, {2, 2}, 1);
         BodyId ball = s.Body(BodyType::Static, {5, 0});
         s.Circle(ball, 1, 2);
         // Both origins lie inside a shape, so there is no surface to enter: the hit is at
         // distance 0 and its point is the origin itself. A box and a circle are both tried.
         for (auto [origin, owner] :
              {std::pair{Vec2{0.3f, 0.2f}, 1u}, std::pair{Vec2{5.2f, 0}, 2u}}) {
             auto hit = s.world.RayCast(origin, {1, 0}, 10, s.world.Layers().DefaultQueryMask());
             ASSERT_TRUE(hit);
             EXPECT_EQ(hit->owner, owner);
             EXPECT_EQ(hit->distance, 0);
             EXPECT_EQ(hit->point, origin);
         }
     }},
    {"TriggerBeginsAndEndsOnceForAFallingCapsule",
     [](Scene& s) {
         BodyId zone = s.Body(BodyType::Static, {0, 0});
         s.Box(zone, {4, 1}, 1, kDefault, true);
         BodyId body = s.Body(BodyType::Dynamic, {0, 3}, 2);
         ColliderDef capsule;
         capsule.shape = ColliderShape::Capsule;  // three pieces, one pair
         capsule.size = {0.5f, 1.5f};
         capsule.owner = 2;
         s.world.AddCollider(body, capsule);
         // Two seconds of free fall cover about 20 units, far more than needed to pass through the
         // zone. The trigger does not hold the body up, and the pair ends only when the whole
         // capsule is out.
         s.Run(100);
         auto pair = s.Between(1, 2);
         EXPECT_EQ(Edges(pair), "BE");
         for (const ContactEvent& e : pair) EXPECT_TRUE(e.trigger);
         EXPECT_LT(s.world.Position(body).y, -3);
     }},
    {"CollisionBeginNamesTheOther",
     [](Scene& s) {
         // Bodies are owned by 10 and 20, their colliders by 1 and 2, so mixing up the two kinds
         // of owner would show.
         BodyId ground = s.Body(BodyType::Static, {0, 0}, 10);
         s.Box(ground, {20, 1}, 1, kGround);
         BodyId crate = s.Body(BodyType::Dynamic, {0, 2}, 20);
         s.Box(crate, {1, 1}, 2);
         s.Run(100);
         auto pair = s.Between(1, 2);
         // A lone begin: the crate is still resting on the ground after the last step, so no end
         // may appear.
         ASSERT_EQ(Edges(pair), "B");
         const ContactEvent& e = pair[0];
         EXPECT_FALSE(e.trigger);
         EXPECT_EQ(e.ownerA == 1 ? e.ownerB : e.ownerA, 2u);
         // Goes from the collider in the event to its body, and from there to the body's owner,
         // picking whichever side is the crate.
         EXPECT_EQ(s.world.Owner(s.world.BodyOf(e.ownerA == 2 ? e.colliderA : e.colliderB)), 20u);
         EXPECT_NEAR(e.point.y, 0.5f, 0.05f);
         // The sign depends on which collider is A, so only the size is checked.
         EXPECT_NEAR(std::fabs(e.normal.y), 1, 1e-3f);
         EXPECT_NEAR(s.world.Position(crate).y, 1.0f, 0.05f) << "rests on the ground";
     }},
    {"LayersThatDoNotCollidePassThrough",
     [](Scene& s) {
         Log log;
         PhysicsLayers layers;
         ASSERT_TRUE(layers.Load(log, "test", {"Default", "Ground", "IgnoreRaycast", "Player"},
                                 {{"Player", "Ground"}}));
         // A world of its own, because the one in Scene was built with layers that exclude no
         // pair.
         PhysicsWorld world(log, {0, -10}, layers);
         BodyDef groundDef;
         groundDef.type = BodyType::Static;
         BodyId ground = world.CreateBody(groundDef);
         ColliderDef box;
         box.size = {20, 1};
         box.layer = kGround;
         world.AddCollider(ground, box);
         BodyDef fallDef;
         fallDef.position = {0, 2};
         // Both start from one definition whose type is left at its default, which must be dynamic
         // for them to fall.
         BodyId player = world.CreateBody(fallDef), crate = world.CreateBody(fallDef);
         box.size = {1, 1};
         box.layer = kPlayer;
         world.AddCollider(player, box);
         box.layer = kDefault;
         // Moved aside before it gets a collider, so the crate and the player never overlap.
         world.SetPosition(crate, {3, 2});
         world.AddCollider(crate, box);
         for (int i = 0; i < 100; ++i) world.Step(kStep);
         // The player has dropped through the ground, while the crate rests with its centre at 0.5
         // + 0.5 = 1.
         EXPECT_LT(world.Position(player).y, -2);
         EXPECT_NEAR(world.Position(crate).y, 1, 0.05f);
         (void)s;
     }},
    {"KinematicSwitchedToDynamicStartsToFall",
     [](Scene& s) {
         BodyId platform = s.Body(BodyType::Kinematic, {0, 5});
         s.Box(platform, {2, 0.5f}, 1);
         s.Run(20);
         // Exact equality is meant: gravity must not move a kinematic body at all.
         EXPECT_EQ(s.world.Position(platform).y, 5);
         s.world.SetBodyType(platform, BodyType::Dynamic);
         // After 0.4 seconds of fall the speed is about 4 and the drop about 0.8, so the limits
         // below leave some room.
         s.Run(20);
         EXPECT_LT(s.world.Position(platform).y, 4.5f);
         EXPECT_LT(s.world.Velocity(platform).y, -3);
     }},
    {"TypeChangeKeepsContactsThatStillTouch",
     [](Scene& s) {
         BodyId platform = s.Body(BodyType::Kinematic, {0, 0});
         s.Box(platform, {4, 0.5f}, 1);
         BodyId crate = s.Body(BodyType::Dynamic, {0, 1});
         s.Box(crate, {1, 1}, 2);
         BodyId zone = s.Body(BodyType::Static, {0, 0});
         // The zone covers both the platform and the crate, but at first it pairs only with the
         // crate, as a kinematic platform and a static zone make no contact.
         s.Box(zone, {6, 3}, 3, kDefault, true);
         s.Run(50);
         ASSERT_EQ(Edges(s.Between(1, 2)), "B");
         ASSERT_EQ(Edges(s.Between(2, 3)), "B");
         // Drops the first begins, so a contact that is wrongly ended and begun again would show
         // up as "EB".
         s.events.clear();
         s.world.SetBodyType(platform, BodyType::Static);
         s.Run(5);
         // The platform now falls, but in 0.1 seconds it sinks only about 0.05, with the crate
         // still on it and both well inside the zone.
         s.world.SetBodyType(platform, BodyType::Dynamic);
         s.Run(5);
         EXPECT_EQ(Edges(s.Between(1, 2)), "") << "the crate never left the platform";
         EXPECT_EQ(Edges(s.Between(2, 3)), "") << "nor the zone";
         EXPECT_EQ(Edges(s.Between(1, 3)), "B") << "a dynamic platform meets the static zone";
         s.world.SetBodyType(crate, BodyType::Kinematic);  // kinematic and static never touch
         s.Run(2);
         EXPECT_EQ(Edges(s.Between(2, 3)), "E");
     }},
    {"MirroredPlacementMirrorsOffsetColliders",
     [](Scene& s) {
         BodyId body = s.Body(BodyType::Static, {0, 0});
         ColliderDef circle;
         circle.shape = ColliderShape::Circle;
         circle.radius = 0.5f;
         circle.offset = {2, 0};
         ColliderDef box;
         box.size = {1, 1};
         box.offset = {2, 3};
         box.angle = 30;
         // A concave outline, so the empty corner between the two arms must stay empty after the
         // split.
         ColliderDef polygon;  // an L, which is split into pieces
         polygon.shape = ColliderShape::Polygon;
         polygon.points = {{1, 5}, {3, 5}, {3, 5.5f}, {1.5f, 5.5f}, {1.5f, 7}, {1, 7}};
         ColliderDef capsule;
         capsule.shape = ColliderShape::Capsule;
         capsule.size = {0.5f, 2};
         capsule.offset = {2, 9};
         struct Case {
             ColliderDef def;
             Vec2 probe;
             Vec2 miss;
         };
         // Each probe lies in its shape and each miss just outside or well off it. The polygon's
         // miss is in the corner between the L's arms; the capsule reaches up to y = 9 + 1 = 10,
         // so 9.9 is in and 10.3 is out.
         Case cases[] = {{circle, {2, 0}, {0, 0}},
                         {box, {2, 3}, {0, 3}},
                         {polygon, {2.8f, 5.2f}, {2.8f, 6.5f}},
                         {capsule, {2, 9.9f}, {2, 10.3f}}};
         uint64_t owner = 1;
         for (Case& c : cases) {
             c.def.owner = owner++;
             ColliderId id = s.world.AddCollider(body, c.def);
             LayerBits all = s.world.Layers().AllLayers();
             EXPECT_TRUE(s.Found(c.probe, 0.05f, all, c.def.owner)) << c.def.owner;
             EXPECT_FALSE(s.Found(c.miss, 0.05f, all, c.def.owner)) << c.def.owner;
             EXPECT_FALSE(s.Found({-c.probe.x, c.probe.y}, 0.05f, all, c.def.owner)) << c.def.owner;
             // The matrix negates x and keeps y, so every check is repeated at -x. The old probe
             // must now miss, which shows the shape was moved and not copied.
             s.world.SetColliderPlacement(id, Affine2{-1, 0, 0, 1, 0, 0});
             EXPECT_TRUE(s.Found({-c.probe.x, c.probe.y}, 0.05f, all, c.def.owner)) << c.def.owner;
             EXPECT_FALSE(s.Found(c.probe, 0.05f, all, c.def.owner)) << c.def.owner;
             EXPECT_FALSE(s.Found({-c.miss.x, c.miss.y}, 0.05f, all, c.def.owner)) << c.def.owner;
         }
         // The message is evaluated only when the check fails, and then there is a first line to
         // read.
         EXPECT_EQ(s.log.Lines().size(), 0u) << s.log.Lines()[0];
     }},
    {"ScaledPlacementScalesTheShape",
     [](Scene& s) {
         BodyId body = s.Body(BodyType::Static, {0, 0});
         ColliderDef box;
         box.size = {1, 1};
         box.offset = {1, 0};
         box.owner = 1;
         // The offset is scaled as well as the size: the centre lands at 2 * 1 + 0.5 = 2.5, and
         // the box spans x from 1.5 to 3.5 and y from -1.5 to 1.5. The probe at (3.4, 1.4) is
         // inside; those at y = 1.6 and x = 1.4 stay outside even with their radius of 0.05.
         box.shapeToBody =
             Affine2{2, 0, 0, 3, 0.5f, 0};  // object at (0.5, 0) under the body, scaled (2, 3)
         s.world.AddCollider(body, box);
         LayerBits all = s.world.Layers().AllLayers();
         EXPECT_TRUE(s.Found({3.4f, 1.4f}, 0.05f, all, 1));
         EXPECT_FALSE(s.Found({3.4f, 1.6f}, 0.05f, all, 1));
         EXPECT_FALSE(s.Found({1.4f, 0}, 0.05f, all, 1));
     }},
    {"ForceActsForOneStepOnly",
     [](Scene& s) {
         s.world.SetGravity({0, 0});
         BodyDef def;
         def.mass = 2;  // authored: overrides the density
         BodyId body = s.world.CreateBody(def);
         s.Box(body, {1, 1}, 1);
         // Read after the box is attached, since adding a shape is what could replace the given
         // mass.
         EXPECT_FLOAT_EQ(s.world.Mass(body), 2);
         s.world.AddForce(body, {10, 0});
         s.world.Step(kStep);
         // Force over mass times the step: 10 / 2 * 0.02 = 0.1. The two further steps must add
         // nothing, as the force is spent in the first.
         EXPECT_NEAR(s.world.Velocity(body).x, 10.0f / 2 * kStep, 1e-6f);
         s.world.Step(kStep);
         s.world.Step(kStep);
         EXPECT_NEAR(s.world.Velocity(body).x, 10.0f / 2 * kStep, 1e-6f);
     }},
    {"AngularVelocityIsInDegreesPerSecond",
     [](Scene& s) {
         s.world.SetGravity({0, 0});
         BodyId wheel = s.Body(BodyType::Dynamic, {0, 0});
         s.Circle(wheel, 0.5f, 1);
         s.world.SetAngularVelocity(wheel, 90);
         EXPECT_NEAR(s.world.AngularVelocity(wheel), 90, 1e-3f);
         s.Run(50);
         EXPECT_NEAR(s.world.Angle(wheel), 90, 0.01f) << "a quarter turn in one second";
         // Angles are set in degrees too, and a negative one reads back as given.
         s.world.SetAngle(wheel, -45);
         EXPECT_NEAR(s.world.Angle(wheel), -45, 1e-4f);
     }},
    {"DestroyedHandlesReadEmpty",
     [](Scene& s) {
         BodyId first = s.Body(BodyType::Dynamic, {1, 1}, 7);
         ColliderId collider = s.Box(first, {1, 1}, 8);
         s.world.DestroyBody(first);
         // Created right after the first body is destroyed, so that an old handle which wrongly
         // reached a reused slot would be caught by the checks below.
         BodyId second = s.Body(BodyType::Dynamic, {4, 4}, 9);
         ColliderId again = s.Box(second, {1, 1}, 10);
         EXPECT_FALSE(s.world.Contains(first));
         EXPECT_FALSE(s.world.Contains(collider));
         EXPECT_EQ(s.world.Position(first), Vec2{});
         EXPECT_EQ(s.world.Owner(collider), 0u);
         // Calls through dead handles must do nothing; in particular they must not reach the
         // second body or its collider.
         s.world.SetVelocity(first, {5, 5});
         s.world.RemoveCollider(collider);
         EXPECT_TRUE(s.world.Contains(again));
         EXPECT_EQ(s.world.Velocity(second), Vec2{});
         EXPECT_EQ(s.world.Owner(again), 10u);
     }},
    {"ShapesTooSmallAreLoggedAndLeftOut",
     [](Scene& s) {
         BodyId body = s.Body(BodyType::Dynamic, {0, 0});
         // Four ways to have no area: a box without height, points on one line, a zero radius, and
         // a normal circle flattened by a zero matrix.
         ColliderDef flat;
         flat.size = {1, 0};
         flat.owner = 5;
         ColliderDef line;
         line.shape = ColliderShape::Polygon;
         line.points = {{0, 0}, {1, 0}, {2, 0}};
         ColliderDef dot;
         dot.shape = ColliderShape::Circle;
         dot.radius = 0;
         ColliderDef squashed;
         squashed.shape = ColliderShape::Circle;
         squashed.shapeToBody = Affine2{0, 0, 0, 0, 0, 0};
         for (const ColliderDef& def : {flat, line, dot, squashed})
             EXPECT_TRUE(s.world.Contains(s.world.AddCollider(body, def)));
         // Each collider still gets a valid handle although it has no shape, and each is reported
         // exactly once.
         EXPECT_EQ(s.log.Lines().size(), 4u);
         EXPECT_TRUE(s.log.Contains("box collider of owner 5"));
         // A body left without a usable shape must still be able to take steps.
         s.Run(5);
     }},
};

class PhysicsWorldScenario : public testing::TestWithParam<Scenario> {};

TEST_P(PhysicsWorldScenario, Behaves) {
    Scene scene;
    GetParam().run(scene);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsWorldScenario, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs the names to be unique, so scenario names must keep to that.
                             return std::string(info.param.name);
                         });

// How a collider inside a trigger leaves it without moving.
enum class Leave {
    DisableTrigger,
    DisableBodyCollider,
    RemoveTrigger,
    RemoveBodyCollider,
    DestroyBody,
    DisableBody
};

class PhysicsTriggerLeave : public testing::TestWithParam<Leave> {};

// Holds a weightless body still inside a trigger, ends the contact by one call per parameter, and
// expects the end event at once. The same outcome is required of every way out, including those
// that destroy a handle named in the event.
TEST_P(PhysicsTriggerLeave, EndsOnceWithoutAStepAndNotAgain) {
    Scene s;
    BodyId zone = s.Body(BodyType::Static, {0, 0}, 10);
    ColliderId trigger = s.Box(zone, {4, 4}, 1, kDefault, true);
    BodyDef def;
    def.gravityScale = 0;
    def.owner = 20;
    BodyId body = s.world.CreateBody(def);
    ColliderId inside = s.Box(body, {1, 1}, 2);
    s.Run(3);
    ASSERT_EQ(Edges(s.events), "B");
    // Removes the begin, so from here the list should hold the end and nothing else.
    s.events.clear();

    switch (GetParam()) {
        case Leave::DisableTrigger:
            s.world.SetColliderEnabled(trigger, false);
            break;
        case Leave::DisableBodyCollider:
            s.world.SetColliderEnabled(inside, false);
            break;
        case Leave::RemoveTrigger:
            s.world.RemoveCollider(trigger);
            break;
        case Leave::RemoveBodyCollider:
            s.world.RemoveCollider(inside);
            break;
        case Leave::DestroyBody:
            s.world.DestroyBody(body);
            break;
        case Leave::DisableBody:
            s.world.SetBodyEnabled(body, false);
            break;
    }
    // No step has run since the switch; the event must already be waiting.
    s.Collect();
    ASSERT_EQ(Edges(s.events), "E");
    const ContactEvent& end = s.events[0];
    EXPECT_TRUE(end.trigger);
    EXPECT_TRUE((end.ownerA == 1 && end.ownerB == 2) || (end.ownerA == 2 && end.ownerB == 1));
    // The handles must still be the original ones, even where the collider itself is gone, so that
    // a listener can tell which pair ended.
    EXPECT_TRUE((end.colliderA == trigger && end.colliderB == inside) ||
                (end.colliderA == inside && end.colliderB == trigger));
    // The steps that follow must not find the same lost contact and end it a second time.
    s.Run(5);
    EXPECT_EQ(Edges(s.events), "E");
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsTriggerLeave,
                         testing::Values(Leave::DisableTrigger, Leave::DisableBodyCollider,
                                         Leave::RemoveTrigger, Leave::RemoveBodyCollider,
                                         Leave::DestroyBody, Leave::DisableBody));

// Switching a collider on around, or inside, another begins one contact in the next
// step, even when the body inside has gone to sleep.
class PhysicsTriggerEnter : public testing::TestWithParam<bool> {};

TEST_P(PhysicsTriggerEnter, BeginsWhenSwitchedOnInside) {
    // True switches on the zone around a sleeping crate; false switches on the crate's collider
    // inside an active zone.
    bool switchTrigger = GetParam();
    Scene s;
    BodyId ground = s.Body(BodyType::Static, {0, 0});
    s.Box(ground, {20, 1}, 9);
    BodyId zone = s.Body(BodyType::Static, {0, 1});
    ColliderDef zoneDef;
    zoneDef.size = {4, 4};
    zoneDef.trigger = true;
    zoneDef.owner = 1;
    // Exactly one of the two colliders starts disabled, so the pair cannot touch before the
    // switch.
    zoneDef.enabled = !switchTrigger;
    ColliderId trigger = s.world.AddCollider(zone, zoneDef);
    BodyId crate = s.Body(BodyType::Dynamic, {0, 1});
    ColliderDef crateDef;
    crateDef.size = {1, 1};
    crateDef.owner = 2;
    crateDef.enabled = switchTrigger;
    ColliderId crateCollider = s.world.AddCollider(crate, crateDef);
    // Without its collider the crate would fall through the ground and out of the zone, so gravity
    // is turned off for it.
    if (!switchTrigger) s.world.SetGravityScale(crate, 0);
    // Four seconds, long enough for the resting crate to fall asleep, which the next check
    // requires.
    s.Run(200);
    if (switchTrigger) {
        ASSERT_FALSE(s.world.IsAwake(crate)) << "the crate rests and sleeps";
    }
    EXPECT_EQ(Edges(s.Between(1, 2)), "");

    s.world.SetColliderEnabled(switchTrigger ? trigger : crateCollider, true);
    s.Collect();
    EXPECT_EQ(Edges(s.Between(1, 2)), "") << "begins are found by the step";
    s.Run(1);
    EXPECT_EQ(Edges(s.Between(1, 2)), "B");
    // The contact persists, so further steps must not report another begin.
    s.Run(10);
    EXPECT_EQ(Edges(s.Between(1, 2)), "B");
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsTriggerEnter, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TriggerAroundSleepingBody"
                                                           : "ColliderInsideTrigger");
                         });

TEST(PhysicsWorld, ReplacingAShapeInsideATriggerKeepsTheContact) {
    Scene s;
    BodyId zone = s.Body(BodyType::Static, {0, 0});
    s.Box(zone, {6, 6}, 1, kDefault, true);
    BodyDef def;
    def.gravityScale = 0;
    BodyId body = s.world.CreateBody(def);
    ColliderId inside = s.Box(body, {1, 1}, 2);
    s.Run(2);
    ASSERT_EQ(Edges(s.events), "B");
    // Mirrors the box and shifts it by 0.5, well within the zone's half width of 3. The shape
    // changes but the pair does not, so neither an end nor a second begin is allowed.
    s.world.SetColliderPlacement(inside, Affine2{-1, 0, 0, 1, 0.5f, 0});
    s.Run(3);
    EXPECT_EQ(Edges(s.events), "B") << "mirroring inside the zone is no exit";
    // An offset of 20 puts the shape outside while the body stays at the origin; the next step has
    // to report the end.
    s.world.SetColliderPlacement(inside, Affine2{1, 0, 0, 1, 20, 0});
    s.Run(1);
    EXPECT_EQ(Edges(s.events), "BE") << "moved out of the zone";
}

// Drops 60 mixed boxes and circles in seven columns, each body 0.6 above the last, and returns x,
// y and angle of each after six seconds. The many collisions make a small difference in solving
// order likely to show in the result.
std::vector<float> RunPile() {
    Scene s;
    BodyId ground = s.Body(BodyType::Static, {0, 0});
    s.Box(ground, {40, 1}, 1);
    std::vector<BodyId> bodies;
    for (int i = 0; i < 60; ++i) {
        BodyId b = s.Body(BodyType::Dynamic, {static_cast<float>(i % 7) * 0.9f - 3,
                                              2.0f + static_cast<float>(i) * 0.6f});
        if (i % 2)
            s.Box(b, {0.8f, 0.6f}, 100 + static_cast<uint64_t>(i));
        else
            s.Circle(b, 0.35f, 100 + static_cast<uint64_t>(i));
        bodies.push_back(b);
    }
    s.Run(300);
    std::vector<float> out;
    // Read in creation order, so equal positions in two results belong to the same body.
    for (BodyId b : bodies) {
        out.push_back(s.world.Position(b).x);
        out.push_back(s.world.Position(b).y);
        out.push_back(s.world.Angle(b));
    }
    return out;
}

TEST(PhysicsWorld, SameStepsGiveBitIdenticalPositions) {
    std::vector<float> first = RunPile(), second = RunPile();
    // Must stop the test on a mismatch, because the comparison below reads as many bytes from
    // second as first holds.
    ASSERT_EQ(first.size(), second.size());
    // Compares bytes, not values, so no tolerance applies and even 0 and -0 count as different.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

}  // namespace
