/*
 * Runs a Box2D world behind handles made of a slot index and a generation. Calls resolve their
 * handle to a slot, clamp the numbers given by code and pass them to Box2D; a stale handle reads
 * as a default or does nothing. A collider's shape is cut into convex pieces and circles, which
 * become fixtures carrying the slot index, so callbacks and queries find their way back to the
 * collider. Contact callbacks are counted per collider pair and queued as events, which the caller
 * takes after Step. Bodies and colliders must not be made, rebuilt or destroyed while Box2D is
 * stepping.
 */
#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/PhysicsLimits.h"
#include "platform/physics/PairTable.h"

namespace platform {

namespace {

// Longest ray we hand to Box2D; longer (or infinite) distances are cut to this.
constexpr float kMaxRayDistance = 1.0e6f;
// Shapes below this area or radius cannot be simulated and are left out.
constexpr float kMinArea = 1.0e-5f;
// Also the distance below which neighbouring outline points are merged and the smallest circle
// radius that is kept.
constexpr float kMinLength = b2_linearSlop;

b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

b2BodyType ToB2(BodyType type) {
    switch (type) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            return b2_dynamicBody;
    }
    // A value outside the enum falls through the switch and becomes a static body, the kind that
    // never moves by itself.
    return b2_staticBody;
}

BodyType FromB2(b2BodyType type) {
    switch (type) {
        case b2_staticBody:
            return BodyType::Static;
        case b2_kinematicBody:
            return BodyType::Kinematic;
        case b2_dynamicBody:
            return BodyType::Dynamic;
    }
    return BodyType::Static;
}

// Twice the signed area of the triangle o, a, b: positive when the path turns left at a. For
// (0,0), (1,0), (0,1) it gives 1, with the last two swapped -1. The convexity test, the ear test
// and InTriangle all rest on this sign.
float Cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum over the edges, the modulo closing the outline from the last point to the first.
// Counter-clockwise outlines come out positive: the square (0,0), (1,0), (1,1), (0,1) gives 1. An
// empty list gives 0.
float SignedArea(const std::vector<Vec2>& pts) {
    float area = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vec2& p = pts[i];
        const Vec2& q = pts[(i + 1) % pts.size()];
        area += p.x * q.y - q.x * p.y;
    }
    return area * 0.5f;
}

// Expects a, b, c counter-clockwise; in the other order points inside fail the test. A point on an
// edge counts as inside.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// The convex pieces and circles a collider is built of, in body space. Kept by
// the world and refilled for each shape, so re-placing a shape (an enemy that
// turns round mirrors its colliders) allocates nothing once the lists have room.
struct Pieces {
    std::vector<Vec2> points;  // the polygons' points, counter-clockwise, one polygon after another
    std::vector<int> sizes;    // 3..8 points each
    std::vector<std::pair<Vec2, float>> circles;
    const char* fault = nullptr;           // why (part of) the shape was left out
    std::vector<Vec2> input, clean, ring;  // the outline being split

    // Empties the results but leaves the outline lists alone, since AddOutline and the polygon
    // case reset those before use. The capacity stays, which is what makes the reuse pay.
    void Clear() {
        points.clear();
        sizes.clear();
        circles.clear();
        fault = nullptr;
    }
    void AddPolygon(const Vec2* p, size_t count) {
        points.insert(points.end(), p, p + count);
        sizes.push_back(static_cast<int>(count));
    }
};

// Drops points that Box2D would weld together, orders the outline
// counter-clockwise (a mirrored placement reverses it) and splits it into convex
// pieces Box2D accepts: the outline itself when it is convex with at most 8
// points, otherwise triangles cut by ear clipping.
void AddOutline(const Vec2* pts, size_t count, Pieces& out) {
    // Working on the world's own lists means pts must not point into clean or ring, which are
    // overwritten here; the polygon case passes input, a separate list, for that reason.
    std::vector<Vec2>& clean = out.clean;
    clean.clear();
    // Compares with the last point kept, not the last one read, so a chain of tiny steps is
    // thinned rather than lost: at 0, 0.6 and 1.2 times kMinLength the second goes and the third
    // stays. The loop after it does the same for the closing edge, where the last point may lie on
    // the first.
    for (size_t i = 0; i < count; ++i)
        if (clean.empty() || Distance(clean.back(), pts[i]) >= kMinLength) clean.push_back(pts[i]);
    while (clean.size() > 1 && Distance(clean.front(), clean.back()) < kMinLength) clean.pop_back();
    float area = SignedArea(clean);
    // Reached with no points too, as the area of an empty outline is 0. The size is tested as well
    // because the cutting below needs at least a triangle.
    if (clean.size() < 3 || std::fabs(area) < kMinArea) {
        out.fault = "an outline with no area";
        return;
    }
    // The turn tests below read a positive cross product as a convex corner, which holds for a
    // counter-clockwise ring alone.
    if (area < 0) std::reverse(clean.begin(), clean.end());

    bool convex = true;
    // Looks at the turn of three points in a row, wrapping at the end. The small negative
    // tolerance lets nearly straight corners pass, so rounding in a placed box does not send it to
    // the triangle cutter.
    for (size_t i = 0; i < clean.size() && convex; ++i)
        convex = Cross(clean[i], clean[(i + 1) % clean.size()], clean[(i + 2) % clean.size()]) >=
                 -kMinArea;
    if (convex && clean.size() <= static_cast<size_t>(b2_maxPolygonVertices)) {
        out.AddPolygon(clean.data(), clean.size());
        return;
    }

    std::vector<Vec2>& ring = out.ring;
    ring.assign(clean.begin(), clean.end());
    // Ear clipping: a corner is cut off when it is convex and its triangle holds no other vertex.
    // A pass removes one vertex or returns, so the loop ends. For the L shape (0,0), (2,0), (2,1),
    // (1,1), (1,2), (0,2), the corner (0,0) is passed over because (1,1) lies on its triangle's
    // long edge; (2,0) is the first ear, and four triangles come out in the end.
    while (ring.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < ring.size(); ++i) {
            size_t prev = (i + ring.size() - 1) % ring.size(), next = (i + 1) % ring.size();
            Vec2 a = ring[prev], b = ring[i], c = ring[next];
            float turn = Cross(a, b, c);
            // No triangle is emitted, as this one would have next to no area. Dropping the vertex
            // still counts as progress, and the scan starts again because the indices have
            // shifted.
            if (std::fabs(turn) < kMinArea) {  // a straight or spiked vertex: drop it
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
                break;
            }
            // A reflex corner of a counter-clockwise ring: its triangle lies outside the outline.
            if (turn < 0) continue;
            bool empty = true;
            // The ear's own three corners are skipped, since InTriangle counts its border as
            // inside and they would reject the ear.
            for (size_t j = 0; j < ring.size() && empty; ++j)
                if (j != prev && j != i && j != next && InTriangle(ring[j], a, b, c)) empty = false;
            if (!empty) continue;
            Vec2 triangle[3] = {a, b, c};
            out.AddPolygon(triangle, 3);
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        // No corner qualified, so another pass would find the same and never end. Triangles
        // already cut stay in out, and fault tells BuildFixtures to log it.
        if (!clipped) {
            out.fault = "a self-crossing outline (only part of it is kept)";
            return;
        }
    }
    // The last three vertices form the final triangle, unless dropping straight vertices left them
    // with no area.
    if (ring.size() == 3 && std::fabs(SignedArea(ring)) >= kMinArea) out.AddPolygon(ring.data(), 3);
}

// Length of one column of the placement, that is, the scale along one shape axis. Rotation does
// not change it, and a mirrored axis still gives a positive scale, as a radius needs.
float ColumnLength(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// Turns a collider definition into body-space pieces in out. Points pass through shapeToBody, so
// rotation, scale and mirroring are baked into them; circles get a moved centre and a scaled
// radius, as a Box2D circle cannot be stretched. On a fault the result may be empty or partial,
// and fault is set.
void BuildPieces(const ColliderDef& def, Pieces& out) {
    const Affine2& m = def.shapeToBody;
    float scaleX = ColumnLength(m.a, m.b), scaleY = ColumnLength(m.c, m.d);
    out.Clear();
    // Turns the box by its own angle about its centre first and applies the placement after, so
    // uneven scale can skew a turned box. It goes through AddOutline because such a placement may
    // mirror or flatten it.
    auto addBox = [&](Vec2 center, Vec2 size, float degrees) {
        float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
        Vec2 half = size * 0.5f;
        Vec2 corners[4];
        int k = 0;
        for (Vec2 sign : {Vec2{-1, -1}, Vec2{1, -1}, Vec2{1, 1}, Vec2{-1, 1}}) {
            Vec2 p{sign.x * half.x, sign.y * half.y};
            corners[k++] = m.Apply(center + Vec2{c * p.x - s * p.y, s * p.x + c * p.y});
        }
        AddOutline(corners, 4, out);
    };
    // The centre is still in shape space, but the radius must already be scaled by the caller.
    auto addCircle = [&](Vec2 center, float radius) {
        if (radius < kMinLength) {
            out.fault = "a radius too small to simulate";
            return;
        }
        out.circles.emplace_back(m.Apply(center), radius);
    };

    switch (def.shape) {
        case ColliderShape::Box:
            addBox(def.offset, def.size, def.angle);
            break;
        case ColliderShape::Circle:
            // With uneven scale the larger one wins: radius 0.5 under a scale of 2 by 1 gives a
            // circle of radius 1.
            addCircle(def.offset, def.radius * std::max(scaleX, scaleY));
            break;
        case ColliderShape::Polygon: {
            out.input.clear();
            // The offset is added before the placement, so it is scaled and turned with the
            // points.
            for (Vec2 p : def.points) out.input.push_back(m.Apply(p + def.offset));
            AddOutline(out.input.data(), out.input.size(), out);
            break;
        }
        // A capsule is a box with a circle at both ends. Upright with size 1 by 3 and no scale:
        // radius 0.5, straight half-length 1.5 - 0.5 = 1, so a 1 by 2 box and circles 1 above and
        // 1 below the offset. When it is wider than long, as 3 by 1 upright, the straight part is
        // cut to 0 and one circle of radius 1.5 remains.
        case ColliderShape::Capsule: {
            bool vertical = def.direction == CapsuleDirection::Vertical;
            float width = std::fabs(vertical ? def.size.x : def.size.y);
            float length = std::fabs(vertical ? def.size.y : def.size.x);
            float radius = width * 0.5f;
            float halfStraight = std::max(length * 0.5f - radius, 0.0f);
            Vec2 axis = vertical ? Vec2{0, 1} : Vec2{1, 0};
            // The radius follows the scale across the capsule and the straight part the scale
            // along it. The box is stretched by the placement itself, so its sides stay level with
            // the circles' edges.
            float across = vertical ? scaleX : scaleY, along = vertical ? scaleY : scaleX;
            // Measured after scaling: a straight part this short would give a box too thin to
            // keep, so a single circle stands for the capsule.
            if (halfStraight * along >= kMinLength) {
                addBox(def.offset,
                       vertical ? Vec2{width, 2 * halfStraight} : Vec2{2 * halfStraight, width}, 0);
                addCircle(def.offset + axis * halfStraight, radius * across);
                addCircle(def.offset - axis * halfStraight, radius * across);
            } else {
                addCircle(def.offset, radius * across);
            }
            break;
        }
    }
    // A shape placed or sized past the world's range (or not a number) is left out whole.
    auto inWorld = [](Vec2 p) {
        // Written as "at most" so that a NaN coordinate, which fails every comparison, counts as
        // outside.
        return std::fabs(p.x) <= PhysicsLimits::kMaxCoordinate &&
               std::fabs(p.y) <= PhysicsLimits::kMaxCoordinate;
    };
    bool sane = true;
    for (Vec2 p : out.points) sane = sane && inWorld(p);
    for (const auto& [center, radius] : out.circles)
        sane = sane && inWorld(center) && radius <= PhysicsLimits::kMaxSize;
    if (!sane) {
        // Clear also wipes fault, so the reason has to be set after it.
        out.Clear();
        out.fault = "a size or place outside the world's range";
    }
}

const char* ShapeName(ColliderShape shape) {
    switch (shape) {
        case ColliderShape::Box:
            return "box";
        case ColliderShape::Circle:
            return "circle";
        case ColliderShape::Polygon:
            return "polygon";
        case ColliderShape::Capsule:
            return "capsule";
    }
    return "shape";
}

}  // namespace

// Holds the Box2D world and the slots that handles point into, and listens to its contacts. A slot
// is reused after its body or collider goes, with a higher generation, so old handles stop
// matching. Slots live in vectors: a pointer from Find lasts until the next slot of that kind is
// added.
struct PhysicsWorld::Impl : b2ContactListener {
    // A null body marks a free slot. The list of collider slots is what lets destroying or
    // switching the body reach its colliders.
    struct BodySlot {
        b2Body* body = nullptr;
        uint32_t generation = 0;
        uint64_t owner = 0;
        // Mass asked for by code; 0 leaves the mass to the fixtures' densities.
        float mass = 0;
        std::vector<uint32_t> colliders;
    };
    // A live slot may have no fixtures: the collider is switched off, or its shape was left out as
    // faulty. The definition is kept so that the fixtures can be built again at any time.
    struct ColliderSlot {
        bool live = false;
        uint32_t generation = 0;
        uint32_t body = 0;
        ColliderDef def;
        std::vector<b2Fixture*> fixtures;
    };

    Log& log;
    PhysicsLayers layers;
    b2World world;
    std::vector<BodySlot> bodies;
    std::vector<uint32_t> freeBodies;
    std::vector<ColliderSlot> colliders;
    std::vector<uint32_t> freeColliders;
    Pieces pieces;  // the shape being built, reused

    std::vector<ContactEvent> events;
    PairTable touching;  // fixture contacts touching, per collider pair: no allocation per contact
    // Ends held back while a body's type or a collider's shape is rebuilt: a pair
    // that touches again in the next step never ended; the rest end after it. Kept in
    // the order of their keys, in a vector whose capacity stays, so a rebuild allocates
    // nothing once it has been made.
    std::vector<std::pair<uint64_t, ContactEvent>> heldEnds;
    bool holdEnds = false;
    mutable std::set<std::string> warned;  // kinds of value clamped so far
    // Slots made new start past this generation: after a fresh start, a handle of the
    // world before still names nothing.
    uint32_t generationBase = 0;

    // The Box2D world starts with zero gravity and gets the real one in the body, because clamping
    // may write to the log and record the warning, which needs those members to exist.
    Impl(Log& l, Vec2 gravity, const PhysicsLayers& ls) : log(l), layers(ls), world(b2Vec2(0, 0)) {
        SetGravity(gravity);
        world.SetContactListener(this);
        events.reserve(256);  // a step's events, so a busy step allocates nothing
        heldEnds.reserve(32);
    }

    void SetGravity(Vec2 gravity) {
        world.SetGravity(ToB2(Bound(gravity, PhysicsLimits::kMaxGravity, "gravity")));
    }

    // A value handed in by code, clamped into the world's range; the first clamp of
    // each kind is logged.
    float Bound(float v, float lo, float hi, const char* what) const {
        bool clamped = false;
        float out = PhysicsLimits::Clamp(v, lo, hi, clamped);
        // The insert runs only for a clamped value and succeeds once per kind. Linear and angular
        // damping share one name, so the first of either silences both.
        if (clamped && warned.insert(what).second) {
            char line[160];
            std::snprintf(line, sizeof line,
                          "physics: %s %g is outside the world's range; %g is used instead "
                          "(further ones are not logged)",
                          what, static_cast<double>(v), static_cast<double>(out));
            log.Write(line);
        }
        return out;
    }
    float Bound(float v, float limit, const char* what) const {
        return Bound(v, -limit, limit, what);
    }
    // The axes are clamped one by one, which can turn a vector: with a limit of 100, (200, 50)
    // becomes (100, 50).
    Vec2 Bound(Vec2 v, float limit, const char* what) const {
        return {Bound(v.x, limit, what), Bound(v.y, limit, what)};
    }
    b2Vec2 Place(Vec2 position) const {
        return ToB2(Bound(position, PhysicsLimits::kMaxCoordinate, "position"));
    }
    // The limit applies to the degrees; conversion to Box2D's radians comes after.
    float Turn(float degrees) const {
        return Bound(degrees, PhysicsLimits::kMaxCoordinate, "angle") * kDegToRad;
    }
    // The lists the callbacks write to are declared after the world and so destroyed before it;
    // the listener is taken off first so that nothing calls into them.
    ~Impl() override { world.SetContactListener(nullptr); }

    // Resolves a handle, or gives null when it is unset, past the end, or names a slot that is
    // free or has been reused. For example, index 3 with generation 1 finds nothing once slot 3
    // holds generation 2.
    BodySlot* Find(BodyId id) {
        if (!id.IsSet() || id.index >= bodies.size()) return nullptr;
        BodySlot& slot = bodies[id.index];
        return slot.body && slot.generation == id.generation ? &slot : nullptr;
    }
    const BodySlot* Find(BodyId id) const { return const_cast<Impl*>(this)->Find(id); }
    b2Body* Body(BodyId id) const {
        const BodySlot* slot = Find(id);
        return slot ? slot->body : nullptr;
    }
    ColliderSlot* Find(ColliderId id) {
        if (!id.IsSet() || id.index >= colliders.size()) return nullptr;
        ColliderSlot& slot = colliders[id.index];
        return slot.live && slot.generation == id.generation ? &slot : nullptr;
    }
    const ColliderSlot* Find(ColliderId id) const { return const_cast<Impl*>(this)->Find(id); }

    ColliderId IdOf(uint32_t index) const { return {index, colliders[index].generation}; }
    // Fixtures carry the slot's index rather than its address, so they stay right when the vector
    // of colliders grows and moves.
    static uint32_t IndexOf(b2Fixture* f) {
        return static_cast<uint32_t>(f->GetUserData().pointer);
    }

    // Reads the owners and generations from the slots, so fixtures must be destroyed before their
    // slots are freed or reused. Owners are copied into the event, which keeps them readable after
    // the colliders are gone.
    ContactEvent MakeEvent(b2Contact* contact, bool begin) const {
        uint32_t a = IndexOf(contact->GetFixtureA()), b = IndexOf(contact->GetFixtureB());
        ContactEvent e;
        e.colliderA = IdOf(a);
        e.colliderB = IdOf(b);
        e.ownerA = colliders[a].def.owner;
        e.ownerB = colliders[b].def.owner;
        e.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
        e.begin = begin;
        // Triggers have no contact points and an ending contact has none left to show, so in those
        // events point and normal keep their defaults.
        if (begin && !e.trigger) {
            b2WorldManifold manifold;
            contact->GetWorldManifold(&manifold);
            int count = contact->GetManifold()->pointCount;
            if (count > 0) {
                // The event's point is the mean of the manifold's points: a box resting on corners
                // at (0,0) and (1,0) reports (0.5,0). Box2D's normal points from fixture A to
                // fixture B, matching colliderA and colliderB.
                b2Vec2 sum(0, 0);
                for (int i = 0; i < count; ++i) sum += manifold.points[i];
                e.point = FromB2(sum) / static_cast<float>(count);
                e.normal = FromB2(manifold.normal);
            }
        }
        return e;
    }

    // Called by Box2D inside Step (and when fixtures go): record only.
    void BeginContact(b2Contact* contact) override {
        uint64_t key =
            PairTable::Key(IndexOf(contact->GetFixtureA()), IndexOf(contact->GetFixtureB()));
        // A collider may have many fixtures, so one pair of colliders can have several contacts.
        // Just the first is a begin: if three triangles of one outline meet a box, the count goes
        // 1, 2, 3 and one event is queued.
        if (++touching[key] != 1) return;
        // The pair was parted by a rebuild and touches again, so its held end is dropped and no
        // new begin is sent: to the receivers the contact never stopped.
        if (auto held = HeldEnd(key); held != heldEnds.end() && held->first == key) {
            heldEnds.erase(held);
            return;
        }
        events.push_back(MakeEvent(contact, true));
    }
    void EndContact(b2Contact* contact) override {
        uint64_t key =
            PairTable::Key(IndexOf(contact->GetFixtureA()), IndexOf(contact->GetFixtureB()));
        int* count = touching.Get(key);
        if (!count) return;
        // Other fixtures of the pair still touch, so the colliders have not parted yet.
        if (--*count > 0) return;
        touching.Erase(key);
        ContactEvent e = MakeEvent(contact, false);
        // Inserting at the place HeldEnd returns keeps the list sorted, which its binary search
        // needs.
        if (holdEnds) {
            auto held = HeldEnd(key);
            if (held != heldEnds.end() && held->first == key)
                held->second = e;
            else
                heldEnds.insert(held, {key, e});
        } else
            events.push_back(e);
    }

    // Binary search for the first held end whose key is not below this one: either the pair's own
    // entry or the place to insert it. Callers must check for the end of the list and compare the
    // key.
    std::vector<std::pair<uint64_t, ContactEvent>>::iterator HeldEnd(uint64_t key) {
        return std::lower_bound(heldEnds.begin(), heldEnds.end(), key,
                                [](const auto& held, uint64_t k) { return held.first < k; });
    }

    // Called after a step, when pairs that touch again have already taken their ends out of the
    // list; what is left has really parted.
    void ReleaseHeldEnds() {
        for (auto& [key, e] : heldEnds) events.push_back(e);
        heldEnds.clear();
    }
    // A collider that goes for good cannot touch again: its held ends are real.
    void ReleaseHeldEndsOf(uint32_t collider) {
        for (auto it = heldEnds.begin(); it != heldEnds.end();) {
            if (static_cast<uint32_t>(it->first >> 32) == collider ||
                static_cast<uint32_t>(it->first) == collider) {
                events.push_back(it->second);
                it = heldEnds.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Must run after any change to the fixtures or the type, because Box2D then works the mass out
    // from density again. Resetting first makes the scaling start from the density's values
    // instead of piling up over repeated calls.
    void ApplyMass(BodySlot& slot) {
        b2Body* body = slot.body;
        body->ResetMassData();
        if (body->GetType() != b2_dynamicBody || slot.mass <= 0) return;
        b2MassData data;
        body->GetMassData(&data);
        // Rotational inertia grows in step with mass: fixtures giving mass 2 and inertia 4, with 6
        // asked for, end up with inertia 12. A body with no massive fixture skips this, which also
        // avoids dividing by zero.
        if (data.mass > 0) data.I *= slot.mass / data.mass;
        data.mass = slot.mass;
        body->SetMassData(&data);
    }

    // Box2D updates a contact only while one of its bodies is awake and moving,
    // so a shape that appears or changes wakes what it may touch.
    void WakeAround(const std::vector<b2Fixture*>& fixtures) {
        for (b2Fixture* f : fixtures) {
            // A disabled body's fixtures have no entries in the broad phase, so there is no box to
            // ask for below.
            if (!f->GetBody()->IsEnabled()) continue;
            if (f->GetBody()->GetType() != b2_staticBody) f->GetBody()->SetAwake(true);
            struct Waker : b2QueryCallback {
                bool ReportFixture(b2Fixture* other) override {
                    if (other->GetBody()->GetType() != b2_staticBody)
                        other->GetBody()->SetAwake(true);
                    return true;
                }
            } waker;
            for (int i = 0; i < f->GetShape()->GetChildCount(); ++i)
                world.QueryAABB(&waker, f->GetAABB(i));
        }
    }
    // Uses the contacts the body has now, so it must run before they are dropped. What rested on a
    // body that leaves would otherwise sleep on in mid-air.
    static void WakeTouching(b2Body* body) {
        for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next)
            if (edge->other->GetType() != b2_staticBody) edge->other->SetAwake(true);
    }

    // Puts the body there at once; it and what touches it wake.
    void Teleport(b2Body* body, const b2Vec2& position, float radians) {
        assert(!world.IsLocked());
        body->SetTransform(position, radians);
        if (body->GetType() != b2_staticBody) body->SetAwake(true);
        // SetTransform leaves the contact list as it was, so this still reaches the neighbours at
        // the old place.
        WakeTouching(body);
    }

    // Builds the fixtures of a collider from its stored definition. The slot's fixture list must
    // be empty, as new ones are appended. A fault is logged but does not stop the build: pieces
    // that could be made are still used, and the collider stays valid even with none.
    void BuildFixtures(uint32_t index) {
        ColliderSlot& slot = colliders[index];
        const ColliderDef& def = slot.def;
        BuildPieces(def, pieces);
        if (pieces.fault)
            log.Write("physics: " + std::string(ShapeName(def.shape)) + " collider of owner " +
                      std::to_string(def.owner) + " has " + pieces.fault + "; it is left out");
        b2FixtureDef fd;
        fd.friction = Bound(def.friction, 0, PhysicsLimits::kMaxFriction, "friction");
        fd.restitution = Bound(def.bounciness, 0, PhysicsLimits::kMaxBounciness, "bounciness");
        fd.density = Bound(def.density, 0, PhysicsLimits::kMaxDensity, "density");
        fd.isSensor = def.trigger;
        fd.filter.categoryBits = static_cast<uint16>(PhysicsLayers::Bit(def.layer));
        fd.filter.maskBits = static_cast<uint16>(layers.CollisionMask(def.layer));
        // IndexOf reads this back in callbacks and queries.
        fd.userData.pointer = index;
        b2Body* body = bodies[slot.body].body;
        // Start of the current polygon in the shared point list: with sizes 3 and 4, the second
        // polygon begins at point 3.
        size_t first = 0;
        for (int count : pieces.sizes) {
            b2Vec2 pts[b2_maxPolygonVertices];
            for (int i = 0; i < count; ++i)
                pts[i] = ToB2(pieces.points[first + static_cast<size_t>(i)]);
            first += static_cast<size_t>(count);
            b2PolygonShape shape;
            shape.Set(pts, static_cast<int32>(count));
            fd.shape = &shape;
            slot.fixtures.push_back(body->CreateFixture(&fd));
        }
        for (const auto& [center, radius] : pieces.circles) {
            b2CircleShape shape;
            shape.m_p = ToB2(center);
            shape.m_radius = radius;
            fd.shape = &shape;
            slot.fixtures.push_back(body->CreateFixture(&fd));
        }
        // CreateFixture may have reset the mass from density, so the requested mass is put back.
        ApplyMass(bodies[slot.body]);
        WakeAround(slot.fixtures);
    }

    // Destroying a touching fixture makes Box2D call EndContact at once, which reads this slot; it
    // must still hold its definition. The ends are queued or held according to holdEnds.
    void DestroyFixtures(uint32_t index) {
        ColliderSlot& slot = colliders[index];
        b2Body* body = bodies[slot.body].body;
        for (b2Fixture* f : slot.fixtures) body->DestroyFixture(f);
        slot.fixtures.clear();
        ApplyMass(bodies[slot.body]);
    }

    // Tests the layer in the slot's definition against the query's mask. The collision matrix
    // plays no part, so a query can find layers that nothing collides with.
    bool InMask(b2Fixture* f, LayerBits mask) const {
        return (PhysicsLayers::Bit(colliders[IndexOf(f)].def.layer) & mask) != 0;
    }
};

PhysicsWorld::PhysicsWorld(Log& log, Vec2 gravity, const PhysicsLayers& layers)
    : impl_(std::make_unique<Impl>(log, gravity, layers)) {}

PhysicsWorld::~PhysicsWorld() = default;

// Replaces the whole Box2D world with an empty one, keeping gravity, layers and the warnings
// already given. Refuses with false while a body or collider is still live. Events not yet taken
// are dropped with the old world, so take them first.
bool PhysicsWorld::StartAfresh() {
    assert(!impl_->world.IsLocked());
    if (impl_->bodies.empty() && impl_->colliders.empty()) return true;  // nothing made since
    uint32_t generation = impl_->generationBase;
    for (const Impl::BodySlot& slot : impl_->bodies) {
        if (slot.body) return false;
        generation = std::max(generation, slot.generation);
    }
    for (const Impl::ColliderSlot& slot : impl_->colliders) {
        if (slot.live) return false;
        generation = std::max(generation, slot.generation);
    }
    auto fresh = std::make_unique<Impl>(impl_->log, Gravity(), impl_->layers);
    fresh->warned = std::move(impl_->warned);
    // New slots start from the highest generation seen and add 1 when used: if the old world
    // reached 7, the first new handles carry 8 and no old handle matches them.
    fresh->generationBase = generation;
    impl_ = std::move(fresh);
    return true;
}

void PhysicsWorld::Step(float seconds) {
    assert(!impl_->world.IsLocked());
    // Written this way round so that NaN is refused along with zero and negative times. Held ends
    // then wait for a step that really runs.
    if (!(seconds > 0)) return;
    impl_->world.Step(seconds, kVelocityIterations, kPositionIterations);
    impl_->ReleaseHeldEnds();
}

// Gives the buffer away with the events, so the world has to allocate a new one for the next.
std::vector<ContactEvent> PhysicsWorld::TakeContactEvents() {
    std::vector<ContactEvent> out;
    out.swap(impl_->events);
    return out;
}

// Swaps buffers: the caller gets the events and the world goes on with the caller's emptied list,
// so passing the same vector each time keeps the capacity in circulation.
void PhysicsWorld::TakeContactEvents(std::vector<ContactEvent>& events) {
    events.clear();
    events.swap(impl_->events);
}

const PhysicsLayers& PhysicsWorld::Layers() const {
    return impl_->layers;
}
Vec2 PhysicsWorld::Gravity() const {
    return FromB2(impl_->world.GetGravity());
}
void PhysicsWorld::SetGravity(Vec2 gravity) {
    impl_->SetGravity(gravity);
}

BodyId PhysicsWorld::CreateBody(const BodyDef& def) {
    assert(!impl_->world.IsLocked());
    b2BodyDef bd;
    bd.type = ToB2(def.type);
    bd.position = impl_->Place(def.position);
    bd.angle = impl_->Turn(def.angle);
    bd.gravityScale =
        impl_->Bound(def.gravityScale, PhysicsLimits::kMaxGravityScale, "gravity scale");
    bd.fixedRotation = def.fixedRotation;
    bd.linearDamping = impl_->Bound(def.linearDamping, 0, PhysicsLimits::kMaxDrag, "damping");
    bd.angularDamping = impl_->Bound(def.angularDamping, 0, PhysicsLimits::kMaxDrag, "damping");
    bd.bullet = def.bullet;
    bd.awake = def.awake;
    uint32_t index;
    if (!impl_->freeBodies.empty()) {
        index = impl_->freeBodies.back();
        impl_->freeBodies.pop_back();
    } else {
        index = static_cast<uint32_t>(impl_->bodies.size());
        // A brand-new slot starts at the base generation and is raised below like a reused one, so
        // the first handle is always above the base.
        impl_->bodies.emplace_back().generation = impl_->generationBase;
    }
    Impl::BodySlot& slot = impl_->bodies[index];
    slot.body = impl_->world.CreateBody(&bd);
    slot.generation += 1;
    slot.owner = def.owner;
    slot.mass = impl_->Bound(def.mass, 0, PhysicsLimits::kMaxMass, "mass");
    slot.colliders.clear();
    // There are no fixtures yet, so this gives a dynamic body its requested mass before any
    // collider is added.
    impl_->ApplyMass(slot);
    return {index, slot.generation};
}

// Destroys the body together with its colliders, whose handles go stale too. The order matters:
// held ends are released, Box2D ends the live contacts while the slots can still be read, and then
// the slots are freed.
void PhysicsWorld::DestroyBody(BodyId id) {
    assert(!impl_->world.IsLocked());
    Impl::BodySlot* slot = impl_->Find(id);
    if (!slot) return;
    for (uint32_t c : slot->colliders) impl_->ReleaseHeldEndsOf(c);
    impl_->world.DestroyBody(
        slot->body);  // ends its touching contacts while the colliders still read
    for (uint32_t c : slot->colliders) {
        impl_->colliders[c].live = false;
        impl_->colliders[c].fixtures.clear();
        // The points are dropped but their capacity is kept for the next collider in this slot.
        impl_->colliders[c].def.points.clear();
        impl_->freeColliders.push_back(c);
    }
    slot->colliders.clear();
    slot->body = nullptr;
    impl_->freeBodies.push_back(id.index);
}

bool PhysicsWorld::Contains(BodyId body) const {
    return impl_->Find(body) != nullptr;
}

uint64_t PhysicsWorld::Owner(BodyId body) const {
    const Impl::BodySlot* slot = impl_->Find(body);
    return slot ? slot->owner : 0;
}

Vec2 PhysicsWorld::Position(BodyId id) const {
    b2Body* body = impl_->Body(id);
    return body ? FromB2(body->GetPosition()) : Vec2{};
}

float PhysicsWorld::Angle(BodyId id) const {
    b2Body* body = impl_->Body(id);
    return body ? body->GetAngle() * kRadToDeg : 0.0f;
}

// The angle is passed on in radians as Box2D holds it, while Angle converts to degrees.
BodyState PhysicsWorld::State(BodyId id) const {
    b2Body* body = impl_->Body(id);
    if (!body) return {};
    return {FromB2(body->GetPosition()), body->GetAngle(), body->IsAwake()};
}

void PhysicsWorld::SetPosition(BodyId id, Vec2 position) {
    if (b2Body* body = impl_->Body(id))
        impl_->Teleport(body, impl_->Place(position), body->GetAngle());
}

void PhysicsWorld::SetAngle(BodyId id, float degrees) {
    if (b2Body* body = impl_->Body(id))
        impl_->Teleport(body, body->GetPosition(), impl_->Turn(degrees));
}

// Sets both in a single teleport, so the body never stands at the new place with the old angle and
// its shapes are moved once.
void PhysicsWorld::SetPose(BodyId id, Vec2 position, float degrees) {
    if (b2Body* body = impl_->Body(id))
        impl_->Teleport(body, impl_->Place(position), impl_->Turn(degrees));
}

Vec2 PhysicsWorld::Velocity(BodyId id) const {
    b2Body* body = impl_->Body(id);
    return body ? FromB2(body->GetLinearVelocity()) : Vec2{};
}

void PhysicsWorld::SetVelocity(BodyId id, Vec2 velocity) {
    if (b2Body* body = impl_->Body(id))
        body->SetLinearVelocity(ToB2(impl_->Bound(velocity, PhysicsLimits::kMaxSpeed, "velocity")));
}

float PhysicsWorld::AngularVelocity(BodyId id) const {
    b2Body* body = impl_->Body(id);
    return body ? body->GetAngularVelocity() * kRadToDeg : 0.0f;
}

void PhysicsWorld::SetAngularVelocity(BodyId id, float degreesPerSecond) {
    if (b2Body* body = impl_->Body(id))
        body->SetAngularVelocity(
            impl_->Bound(degreesPerSecond, PhysicsLimits::kMaxSpeed, "turning speed") * kDegToRad);
}

void PhysicsWorld::AddForce(BodyId id, Vec2 force) {
    // Box2D sums forces until the end of the next step, then clears them.
    if (b2Body* body = impl_->Body(id))
        body->ApplyForceToCenter(ToB2(impl_->Bound(force, PhysicsLimits::kMaxPush, "force")), true);
}

void PhysicsWorld::AddImpulse(BodyId id, Vec2 impulse) {
    if (b2Body* body = impl_->Body(id))
        body->ApplyLinearImpulseToCenter(
            ToB2(impl_->Bound(impulse, PhysicsLimits::kMaxPush, "impulse")), true);
}

BodyType PhysicsWorld::Type(BodyId id) const {
    b2Body* body = impl_->Body(id);
    return body ? FromB2(body->GetType()) : BodyType::Static;
}

// Changes the type without ending contacts that go on. Neighbours are woken first, because SetType
// drops the contact list that names them. Setting the type the body already has returns early and
// so leaves its contacts alone.
void PhysicsWorld::SetBodyType(BodyId id, BodyType type) {
    assert(!impl_->world.IsLocked());
    Impl::BodySlot* slot = impl_->Find(id);
    if (!slot || slot->body->GetType() == ToB2(type)) return;
    b2Body* body = slot->body;
    Impl::WakeTouching(body);
    // Box2D drops every contact of the body here and finds them again later;
    // the ends wait for the next step so that a pair still touching goes on.
    impl_->holdEnds = true;
    body->SetType(ToB2(type));
    impl_->holdEnds = false;
    // SetType resets the mass from density, and a requested mass counts for dynamic bodies alone,
    // so it is applied again for the new type.
    impl_->ApplyMass(*slot);
    // SetType only marks the body's proxies as moved; make the contacts now, so
    // the next step already sees them touching (a const member is the only way in).
    const_cast<b2ContactManager&>(impl_->world.GetContactManager()).FindNewContacts();
}

float PhysicsWorld::Mass(BodyId id) const {
    b2Body* body = impl_->Body(id);
    return body ? body->GetMass() : 0.0f;
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
    Impl::BodySlot* slot = impl_->Find(id);
    if (!slot) return;
    slot->mass = impl_->Bound(mass, 0, PhysicsLimits::kMaxMass, "mass");
    impl_->ApplyMass(*slot);
}

float PhysicsWorld::GravityScale(BodyId id) const {
    b2Body* body = impl_->Body(id);
    return body ? body->GetGravityScale() : 0.0f;
}

void PhysicsWorld::SetGravityScale(BodyId id, float scale) {
    if (b2Body* body = impl_->Body(id)) {
        body->SetGravityScale(
            impl_->Bound(scale, PhysicsLimits::kMaxGravityScale, "gravity scale"));
        // Box2D does not wake a body when its gravity scale changes, so one asleep would keep
        // hanging or resting where it is.
        body->SetAwake(true);
    }
}

bool PhysicsWorld::IsAwake(BodyId id) const {
    b2Body* body = impl_->Body(id);
    return body && body->IsAwake();
}

void PhysicsWorld::SetAwake(BodyId id, bool awake) {
    if (b2Body* body = impl_->Body(id)) body->SetAwake(awake);
}

// Disabling ends the body's contacts for good, so ends held from an earlier rebuild go out as
// well. The colliders keep their slots and fixtures, and enabling needs no rebuild.
void PhysicsWorld::SetBodyEnabled(BodyId id, bool enabled) {
    assert(!impl_->world.IsLocked());
    Impl::BodySlot* slot = impl_->Find(id);
    if (!slot || slot->body->IsEnabled() == enabled) return;
    if (!enabled) {
        for (uint32_t c : slot->colliders) impl_->ReleaseHeldEndsOf(c);
        slot->body->SetEnabled(false);  // ends its touching contacts
        return;
    }
    slot->body->SetEnabled(true);
    // Enabling alone does not wake the body or its surroundings, and contacts between sleeping
    // bodies are not updated; without waking them, begins would be missed.
    if (slot->body->GetType() != b2_staticBody) slot->body->SetAwake(true);
    for (uint32_t c : slot->colliders) impl_->WakeAround(impl_->colliders[c].fixtures);
}

bool PhysicsWorld::IsBodyEnabled(BodyId id) const {
    b2Body* body = impl_->Body(id);
    return body && body->IsEnabled();
}

// Adds a collider to a body and returns its handle, or an unset one when the body is gone. A
// collider defined as switched off gets a slot but no fixtures until SetColliderEnabled builds
// them.
ColliderId PhysicsWorld::AddCollider(BodyId bodyId, const ColliderDef& def) {
    assert(!impl_->world.IsLocked());
    Impl::BodySlot* body = impl_->Find(bodyId);
    if (!body) return {};
    uint32_t index;
    if (!impl_->freeColliders.empty()) {
        index = impl_->freeColliders.back();
        impl_->freeColliders.pop_back();
    } else {
        index = static_cast<uint32_t>(impl_->colliders.size());
        impl_->colliders.emplace_back().generation = impl_->generationBase;
    }
    Impl::ColliderSlot& slot = impl_->colliders[index];
    slot.live = true;
    slot.generation += 1;
    slot.body = bodyId.index;
    slot.def = def;
    slot.fixtures.clear();
    // Checked before the fixtures are built, since the layer selects their filter bits. The slot's
    // copy is corrected, which queries read as well.
    if (!impl_->layers.IsValid(def.layer)) {
        impl_->log.Write("physics: collider of owner " + std::to_string(def.owner) +
                         " names layer " + std::to_string(def.layer) +
                         ", which does not exist; it is put on layer 0");
        slot.def.layer = 0;
    }
    body->colliders.push_back(index);
    if (slot.def.enabled) impl_->BuildFixtures(index);
    return {index, slot.generation};
}

void PhysicsWorld::RemoveCollider(ColliderId id) {
    assert(!impl_->world.IsLocked());
    Impl::ColliderSlot* slot = impl_->Find(id);
    if (!slot) return;
    impl_->ReleaseHeldEndsOf(id.index);
    // The slot is freed after this, because the end events made here take their owner and
    // generation from it.
    impl_->DestroyFixtures(id.index);  // ends its touching contacts
    auto& owned = impl_->bodies[slot->body].colliders;
    owned.erase(std::find(owned.begin(), owned.end(), id.index));
    slot->live = false;
    slot->def.points.clear();
    impl_->freeColliders.push_back(id.index);
}

bool PhysicsWorld::Contains(ColliderId collider) const {
    return impl_->Find(collider) != nullptr;
}

uint64_t PhysicsWorld::Owner(ColliderId collider) const {
    const Impl::ColliderSlot* slot = impl_->Find(collider);
    return slot ? slot->def.owner : 0;
}

BodyId PhysicsWorld::BodyOf(ColliderId collider) const {
    const Impl::ColliderSlot* slot = impl_->Find(collider);
    // A collider's slot is freed with its body, so for a live collider the body slot's current
    // generation is the right one.
    return slot ? BodyId{slot->body, impl_->bodies[slot->body].generation} : BodyId{};
}

void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
    assert(!impl_->world.IsLocked());
    Impl::ColliderSlot* slot = impl_->Find(id);
    if (!slot || slot->def.enabled == enabled) return;
    slot->def.enabled = enabled;
    if (enabled) {
        impl_->BuildFixtures(id.index);
    } else {
        // Unlike a new placement, switching off is a real end, so nothing is held back.
        impl_->ReleaseHeldEndsOf(id.index);
        impl_->DestroyFixtures(
            id.index);  // Box2D ends the touching contacts of a fixture it destroys
    }
}

bool PhysicsWorld::IsColliderEnabled(ColliderId id) const {
    const Impl::ColliderSlot* slot = impl_->Find(id);
    return slot && slot->def.enabled;
}

// Moves or reshapes a collider on its body by rebuilding its fixtures. A collider that is switched
// off just stores the placement for later. Ends caused by the teardown are held until the next
// step shows whether the pair still touches, so mirroring a shape in contact sends no false end
// and begin.
void PhysicsWorld::SetColliderPlacement(ColliderId id, const Affine2& shapeToBody) {
    assert(!impl_->world.IsLocked());
    Impl::ColliderSlot* slot = impl_->Find(id);
    if (!slot) return;
    slot->def.shapeToBody = shapeToBody;
    if (!slot->def.enabled) return;
    impl_->holdEnds = true;
    impl_->DestroyFixtures(id.index);
    impl_->holdEnds = false;
    impl_->BuildFixtures(id.index);
}

std::vector<OverlapHit> PhysicsWorld::OverlapCircle(Vec2 center, float radius,
                                                    LayerBits mask) const {
    std::vector<OverlapHit> hits;
    OverlapCircle(center, radius, mask, hits);
    return hits;
}

void PhysicsWorld::OverlapCircle(Vec2 center, float radius, LayerBits mask,
                                 std::vector<OverlapHit>& hits) const {
    hits.clear();
    // Refuses negative and NaN radii, leaving hits empty. A radius of 0 is allowed and asks about
    // a single point.
    if (!(radius >= 0)) return;
    center = impl_->Bound(center, PhysicsLimits::kMaxCoordinate, "query position");
    radius = impl_->Bound(radius, 0, PhysicsLimits::kMaxCoordinate, "query radius");
    b2CircleShape circle;
    circle.m_p = ToB2(center);
    circle.m_radius = radius;
    struct Query : b2QueryCallback {
        const Impl* impl;
        const b2CircleShape* circle;
        LayerBits mask;
        std::vector<OverlapHit>* hits;
        bool ReportFixture(b2Fixture* f) override {
            if (!impl->InMask(f, mask)) return true;
            uint32_t index = Impl::IndexOf(f);
            ColliderId id = impl->IdOf(index);
            // A collider of several fixtures is reported once for each by the broad phase but
            // listed once. This stands before the exact test, so further pieces of a known hit
            // cost no geometry.
            for (const OverlapHit& h : *hits)
                if (h.collider == id) return true;
            // The circle's centre is already in world space, so its transform is the identity.
            b2Transform identity;
            identity.SetIdentity();
            for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                // The broad phase compares boxes, which are larger than the shapes; this tests the
                // shapes themselves. A near miss at a box's corner is turned away here.
                if (b2TestOverlap(circle, 0, f->GetShape(), child, identity,
                                  f->GetBody()->GetTransform())) {
                    hits->push_back({id, impl->colliders[index].def.owner});
                    break;
                }
            }
            return true;
        }
    } query;
    query.impl = impl_.get();
    query.circle = &circle;
    query.mask = mask;
    query.hits = &hits;
    b2AABB box;
    // The square around the circle: centre (2, 3) with radius 0.5 gives (1.5, 2.5) to (2.5, 3.5).
    box.lowerBound = ToB2(center - Vec2{radius, radius});
    box.upperBound = ToB2(center + Vec2{radius, radius});
    impl_->world.QueryAABB(&query, box);
}

const b2World& PhysicsWorld::Native() const {
    return impl_->world;
}

// Finds the nearest collider along the ray in two stages: first a shape that contains the origin,
// then Box2D's own ray cast. The direction is normalised, so its length does not matter and
// distance is in world units.
std::optional<RayHit> PhysicsWorld::RayCast(Vec2 origin, Vec2 direction, float distance,
                                            LayerBits mask) const {
    origin = impl_->Bound(origin, PhysicsLimits::kMaxCoordinate, "query position");
    Vec2 dir = direction.Normalized();
    // A direction that is not finite becomes zero, which the check further down turns into no hit.
    if (!std::isfinite(dir.x) || !std::isfinite(dir.y)) dir = Vec2{};

    // Box2D does not report a shape the ray starts in; look for one first.
    struct Inside : b2QueryCallback {
        const Impl* impl;
        b2Vec2 point;
        LayerBits mask;
        b2Fixture* found = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            if (!impl->InMask(f, mask) || !f->TestPoint(point)) return true;
            found = f;
            // Stops at the first shape found; where several overlap at the origin, which one comes
            // back depends on the broad phase's order.
            return false;
        }
    } inside;
    inside.impl = impl_.get();
    inside.point = ToB2(origin);
    inside.mask = mask;
    b2AABB box;
    box.lowerBound = ToB2(origin);
    box.upperBound = ToB2(origin);
    impl_->world.QueryAABB(&inside, box);
    if (inside.found) {
        uint32_t index = Impl::IndexOf(inside.found);
        // Starting inside, the hit is at the origin with distance 0, and the normal faces back
        // along the ray because no surface was crossed. This comes before the distance check, so a
        // ray of no length still reports it.
        return RayHit{impl_->IdOf(index), impl_->colliders[index].def.owner, origin, -dir, 0.0f};
    }

    // NaN fails the comparison and is refused like zero. An infinite distance passes and is cut to
    // the limit below.
    if (!(distance > 0) || dir == Vec2{}) return std::nullopt;
    float length = std::min(distance, kMaxRayDistance);
    struct Ray : b2RayCastCallback {
        const Impl* impl;
        LayerBits mask;
        b2Fixture* fixture = nullptr;
        b2Vec2 point, normal;
        float fraction = 1;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
            if (!impl->InMask(f, mask)) return -1;  // ignore it and go on
            fixture = f;
            point = p;
            normal = n;
            fraction = frac;
            // Box2D reports hits in no set order; returning the fraction shortens the ray to this
            // hit, so the last one stored is the nearest. A hit at 0.6 followed by one at 0.25
            // ends with 0.25, which on a ray of length 20 is a distance of 5.
            return frac;  // keep only hits nearer than this one
        }
    } ray;
    ray.impl = impl_.get();
    ray.mask = mask;
    impl_->world.RayCast(&ray, ToB2(origin), ToB2(origin + dir * length));
    if (!ray.fixture) return std::nullopt;
    uint32_t index = Impl::IndexOf(ray.fixture);
    return RayHit{impl_->IdOf(index), impl_->colliders[index].def.owner, FromB2(ray.point),
                  FromB2(ray.normal), ray.fraction * length};
}

}  // namespace platform
