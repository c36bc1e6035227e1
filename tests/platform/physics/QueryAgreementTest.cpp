#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

using namespace platform;

namespace {

PhysicsLayers OneLayer() {
    Log log;
    PhysicsLayers layers;
    layers.Load(log, "test", {"Default"}, {});
    return layers;
}

// A settled pile on a tile ground: boxes, circles and turned boxes dropped in a
// heap, a kinematic platform above, so that probes land inside shapes, across their
// edges and in the gaps between them.
struct Pile {
    Log log;
    PhysicsWorld world{log, {0, -10}, OneLayer()};
    std::uint64_t owners = 0;

    void Add(BodyType type, Vec2 at, float angle, ColliderShape shape, Vec2 size) {
        BodyDef body;
        body.type = type;
        body.position = at;
        body.angle = angle;
        body.owner = ++owners;
        ColliderDef collider;
        collider.shape = shape;
        collider.size = size;
        collider.radius = size.x / 2;
        collider.owner = owners;
        world.AddCollider(world.CreateBody(body), collider);
    }
    Pile() {
        for (int x = 0; x < 12; ++x)
            Add(BodyType::Static, {x + 0.5f, -0.5f}, 0, ColliderShape::Box, {1, 1});
        for (int i = 0; i < 40; ++i) {
            const float x = 1.5f + static_cast<float>(i % 9),
                        y = 1 + 0.7f * static_cast<float>(i / 9);
            Add(BodyType::Dynamic, {x + 0.1f * static_cast<float>(i % 3), y},
                static_cast<float>(i * 17 % 90),
                i % 3 == 1 ? ColliderShape::Circle : ColliderShape::Box, {0.5f, 0.5f});
        }
        Add(BodyType::Kinematic, {6, 6}, 0, ColliderShape::Box, {2, 0.3f});
        for (int step = 0; step < 150; ++step) world.Step(0.02f);
    }
};

// Box2D's own answer: the shapes a circle overlaps.
int Box2DOverlaps(const b2World& world, Vec2 center, float radius) {
    b2CircleShape circle;
    circle.m_p.Set(center.x, center.y);
    circle.m_radius = radius;
    struct Query : b2QueryCallback {
        const b2CircleShape* circle;
        int found = 0;
        bool ReportFixture(b2Fixture* f) override {
            b2Transform identity;
            identity.SetIdentity();
            found +=
                b2TestOverlap(circle, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform());
            return true;
        }
    } query;
    query.circle = &circle;
    b2AABB box;
    box.lowerBound.Set(center.x - radius, center.y - radius);
    box.upperBound.Set(center.x + radius, center.y + radius);
    world.QueryAABB(&query, box);
    return query.found;
}

// Box2D's own nearest ray hit as a distance, -1 for none, and whether the ray
// starts inside a shape (which Box2D's ray cast leaves out and the engine's reports).
struct Box2DRay {
    float distance = -1;
    bool startsInside = false;
};
Box2DRay Box2DCast(const b2World& world, Vec2 origin, Vec2 direction, float length) {
    Box2DRay out;
    const b2Vec2 from(origin.x, origin.y);
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            out.startsInside = out.startsInside || f->TestPoint(from);
    struct Closest : b2RayCastCallback {
        float fraction = -1;
        float ReportFixture(b2Fixture*, const b2Vec2&, const b2Vec2&, float f) override {
            fraction = f;
            return f;
        }
    } ray;
    world.RayCast(&ray, from,
                  b2Vec2(origin.x + direction.x * length, origin.y + direction.y * length));
    if (ray.fraction >= 0) out.distance = ray.fraction * length;
    return out;
}

// Over a grid of probes across the whole pile, the engine's circle overlap finds
// exactly the shapes Box2D's query finds, and its ray the hit Box2D's ray finds
// (or, from inside a shape, that shape at no distance).
TEST(QueryAgreement, OverlapsAndRaysFindWhatBox2DFinds) {
    Pile pile;
    const b2World& native = pile.world.Native();
    const LayerBits all = LayerBits{1};
    struct Probe {
        const char* what;
        float radius;
        Vec2 direction;
    };
    const Probe probes[] = {{"a small circle, a ray down", 0.1f, {0, -1}},
                            {"a wide circle, a slanting ray", 0.6f, {0.6f, -0.8f}},
                            {"a point, a ray across", 0, {1, 0}}};
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.what);
        int overlapHits = 0, rayHits = 0, inside = 0, points = 0;
        std::vector<OverlapHit> hits;
        for (float y = -0.9f; y < 5; y += 0.113f)
            for (float x = -0.3f; x < 12.3f; x += 0.097f) {
                const Vec2 p{x, y};
                ++points;
                pile.world.OverlapCircle(p, probe.radius, all, hits);
                std::set<std::uint32_t> distinct;
                for (const OverlapHit& h : hits) distinct.insert(h.collider.index);
                ASSERT_EQ(distinct.size(), hits.size()) << "a shape is reported once";
                const int expected = Box2DOverlaps(native, p, probe.radius);
                ASSERT_EQ(static_cast<int>(hits.size()), expected) << "at " << x << ", " << y;
                overlapHits += expected > 0;

                const std::optional<RayHit> ray = pile.world.RayCast(p, probe.direction, 0.5f, all);
                const Box2DRay bare = Box2DCast(native, p, probe.direction.Normalized(), 0.5f);
                if (bare.startsInside) {
                    ASSERT_TRUE(ray.has_value()) << "starts inside at " << x << ", " << y;
                    EXPECT_EQ(ray->distance, 0);
                    ++inside;
                } else if (bare.distance < 0) {
                    ASSERT_FALSE(ray.has_value()) << "at " << x << ", " << y;
                } else {
                    ASSERT_TRUE(ray.has_value()) << "at " << x << ", " << y;
                    EXPECT_NEAR(ray->distance, bare.distance, 1e-4f) << "at " << x << ", " << y;
                }
                rayHits += ray.has_value();
            }
        // The grid reaches every case: in shapes, across edges, in the open.
        EXPECT_GT(overlapHits, points / 5);
        EXPECT_LT(overlapHits, points);
        EXPECT_GT(inside, 0);
        EXPECT_GT(rayHits, inside);
    }
}

}  // namespace
