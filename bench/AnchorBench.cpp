// The platformer-like anchor workload, built twice in one program: once from
// scene objects and components through the engine's public interfaces, as a game
// writes them, once on a bare b2World with the same bodies, steps and queries.
//
// A tile ground between two walls; 60% props (boxes and circles that fall and
// come to rest), 30% bullets (no gravity, 18 units a second, removed and made
// again at their lane's start when they hit something), 10% kinematic platforms
// that shuttle. Every step a tenth of the bodies make a circle overlap of radius
// 0.1 and another tenth a ray cast of 0.5 units. Set-up and warm-up are off the
// clock on both sides; engine and bare rounds alternate and the medians compare.
#include "AnchorBench.h"

#include <box2d/box2d.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/core/Declaration.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneFileLoader.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody2D.h"

namespace bench {

AnchorCounts anchorCounts;

namespace {

constexpr float kStep = 0.02f;
constexpr int kWarmUpSteps = 100;
constexpr int kTimedSteps = 1500;
constexpr float kBulletSpeed = 18;
constexpr float kBulletRadius = 0.1f;
constexpr float kPropSize = 0.5f;  // box side, circle diameter
constexpr float kPlatformWidth = 2.0f, kPlatformHeight = 0.3f;
constexpr float kPlatformSpeed = 2;
constexpr int kPlatformLegSteps = 50;  // steps one way before turning
constexpr float kProbeRadius = 0.1f;
constexpr float kRayLength = 0.5f;
constexpr float kProbeDrop = 0.3f;  // probes start this far below the body's centre
constexpr float kFriction = 0.4f;
constexpr float kAngularDamping = 0.05f;  // a body's default angular drag
constexpr float kMass = 1;                // a body's default mass

// The step of the run now: both sides read it to pick who probes in a step.
int gStep = 0;

bool OverlapsThisStep(int slot) {
    return (slot + gStep) % 10 == 0;
}
bool CastsThisStep(int slot) {
    return (slot + gStep) % 10 == 5;
}
float PlatformVelocity(int slot) {
    return ((gStep + slot) / kPlatformLegSteps) % 2 == 0 ? kPlatformSpeed : -kPlatformSpeed;
}

// Where everything starts, the same for both sides.
struct Plan {
    struct Prop {
        platform::Vec2 at;
        bool circle = false;
    };
    struct Lane {
        float y = 0;
        float direction = 1;
    };
    struct Bullet {
        platform::Vec2 at;
        int lane = 0;
    };
    float width = 0;
    float top = 0;
    std::vector<Prop> props;
    std::vector<Lane> lanes;
    std::vector<Bullet> bullets;
    std::vector<platform::Vec2> platforms;

    // A body's slot: props first, then bullets, then platforms.
    int BulletSlot(int i) const { return static_cast<int>(props.size()) + i; }
    int PlatformSlot(int i) const { return static_cast<int>(props.size() + bullets.size()) + i; }
    platform::Vec2 LaneStart(int lane) const {
        return {lanes[lane].direction > 0 ? 1.0f : width - 1.0f, lanes[lane].y};
    }
};

Plan MakePlan(int bodies) {
    Plan plan;
    int props = bodies * 6 / 10, bullets = bodies * 3 / 10, platforms = bodies - props - bullets;
    int columns = std::max(8, static_cast<int>(std::ceil(std::sqrt(2.0 * props))));
    int rows = (props + columns - 1) / columns;
    plan.width = static_cast<float>(columns) + 2;
    for (int i = 0; i < props; ++i)
        plan.props.push_back(
            {{1.5f + static_cast<float>(i % columns), 1.0f + static_cast<float>(i / columns)},
             i % 3 == 2});
    // Above the props: rows of platforms, a bullet lane between each two.
    int perRow = std::max(1, static_cast<int>(plan.width / 4));
    int platformRows = (platforms + perRow - 1) / perRow;
    float base = 2.0f + static_cast<float>(rows);
    for (int i = 0; i < platforms; ++i)
        plan.platforms.push_back({2.5f + 4.0f * static_cast<float>(i % perRow),
                                  base + 1.5f * static_cast<float>(i / perRow)});
    int perLane = std::max(1, static_cast<int>((plan.width - 2) / 2));
    int lanes = std::max(platformRows, (bullets + perLane - 1) / perLane);
    for (int k = 0; k < lanes; ++k)
        plan.lanes.push_back(
            {base + 0.75f + 1.5f * static_cast<float>(k), k % 2 == 0 ? 1.0f : -1.0f});
    for (int i = 0; i < bullets; ++i) {
        int lane = i % lanes;
        float along = 1.0f + 2.0f * static_cast<float>(i / lanes);
        float x = plan.lanes[lane].direction > 0 ? along : plan.width - along;
        plan.bullets.push_back({{x, plan.lanes[lane].y}, lane});
    }
    plan.top = base + 1.5f * static_cast<float>(std::max(platformRows, lanes)) + 2;
    return plan;
}

// ---- The component side ----------------------------------------------------

// What every moving thing of the workload asks of the physics in its step.
void Probe(platform::Component& c, int slot) {
    if (!OverlapsThisStep(slot) && !CastsThisStep(slot)) return;
    platform::PhysicsSystem& physics = c.Physics();
    platform::Vec2 below = c.GetTransform().Position() - platform::Vec2{0, kProbeDrop};
    if (OverlapsThisStep(slot)) {
        if (physics.OverlapCircle(below, kProbeRadius, physics.DefaultMask()))
            ++anchorCounts.overlapHits;
    } else if (physics.Raycast(below, {0, -1}, kRayLength)) {
        ++anchorCounts.rayHits;
    }
}

class AnchorProp : public platform::Component {
public:
    int slot = 0;
    void OnPhysicsStep() override { Probe(*this, slot); }
    static void Declare(platform::Declaration<AnchorProp>& d) {
        d.Field("slot", &AnchorProp::slot);
    }
};

class AnchorPlatform : public platform::Component {
public:
    int slot = 0;
    void OnStart() override { body_ = GetComponent<platform::Rigidbody2D>(); }
    void OnPhysicsStep() override {
        body_->SetVelocity({PlatformVelocity(slot), 0});
        Probe(*this, slot);
    }
    static void Declare(platform::Declaration<AnchorPlatform>& d) {
        d.Field("slot", &AnchorPlatform::slot);
    }

private:
    platform::Rigidbody2D* body_ = nullptr;
};

// Flies along its lane; on its first hit it goes, and a new one starts at the lane's start.
class AnchorShot : public platform::Component {
public:
    int slot = 0;
    float direction = 1;
    platform::Vec2 laneStart;
    platform::TemplateRef
        self;  // the template it is made from (set on the scene's shots, passed on)

    void OnStart() override {
        GetComponent<platform::Rigidbody2D>()->SetVelocity({kBulletSpeed * direction, 0});
    }
    void OnPhysicsStep() override { Probe(*this, slot); }
    void OnCollisionBegin(const platform::Collision&) override {
        if (Object().IsDestroyed()) return;
        ++anchorCounts.bulletsMade;
        platform::SceneObject* next = Scene().Clone(self, laneStart);
        auto* shot = next->GetComponent<AnchorShot>();
        shot->self = self;
        shot->slot = slot;
        shot->direction = direction;
        shot->laneStart = laneStart;
        Scene().Destroy(Object());
    }
    static void Declare(platform::Declaration<AnchorShot>& d) {
        d.Field("slot", &AnchorShot::slot);
        d.Field("direction", &AnchorShot::direction);
        d.Field("laneStart", &AnchorShot::laneStart);
        d.Field("self", &AnchorShot::self);
    }
};

VARNOK_COMPONENT(AnchorProp);
VARNOK_COMPONENT(AnchorPlatform);
VARNOK_COMPONENT(AnchorShot);

nlohmann::json At(platform::Vec2 p) {
    return {p.x, p.y};
}

nlohmann::json StaticBox(const std::string& name, platform::Vec2 at, platform::Vec2 size) {
    return {{"name", name},
            {"position", At(at)},
            {"components", {{"BoxCollider2D", {{"size", At(size)}}}}}};
}

nlohmann::json AnchorScene(const Plan& plan) {
    nlohmann::json objects = nlohmann::json::array();
    for (int x = 0; x < static_cast<int>(plan.width); ++x)
        objects.push_back(StaticBox("Tile" + std::to_string(x), {x + 0.5f, -0.5f}, {1, 1}));
    objects.push_back(StaticBox("WallLeft", {-0.5f, plan.top / 2}, {1, plan.top}));
    objects.push_back(StaticBox("WallRight", {plan.width + 0.5f, plan.top / 2}, {1, plan.top}));
    for (size_t i = 0; i < plan.props.size(); ++i) {
        const Plan::Prop& p = plan.props[i];
        nlohmann::json shape =
            p.circle ? nlohmann::json{{"CircleCollider2D", {{"radius", kPropSize / 2}}}}
                     : nlohmann::json{{"BoxCollider2D", {{"size", {kPropSize, kPropSize}}}}};
        nlohmann::json components = {{"Rigidbody2D", nlohmann::json::object()},
                                     {"AnchorProp", {{"slot", i}}}};
        components.update(shape);
        objects.push_back({{"name", "Prop" + std::to_string(i)},
                           {"position", At(p.at)},
                           {"components", components}});
    }
    for (size_t i = 0; i < plan.bullets.size(); ++i) {
        const Plan::Bullet& b = plan.bullets[i];
        objects.push_back({{"template", "AnchorShot"},
                           {"name", "Shot" + std::to_string(i)},
                           {"position", At(b.at)},
                           {"components",
                            {{"AnchorShot",
                              {{"slot", plan.BulletSlot(static_cast<int>(i))},
                               {"direction", plan.lanes[b.lane].direction},
                               {"self", "AnchorShot"},
                               {"laneStart", At(plan.LaneStart(b.lane))}}}}}});
    }
    for (size_t i = 0; i < plan.platforms.size(); ++i)
        objects.push_back(
            {{"name", "Platform" + std::to_string(i)},
             {"position", At(plan.platforms[i])},
             {"components",
              {{"Rigidbody2D", {{"bodyType", "Kinematic"}}},
               {"BoxCollider2D", {{"size", At({kPlatformWidth, kPlatformHeight})}}},
               {"AnchorPlatform", {{"slot", plan.PlatformSlot(static_cast<int>(i))}}}}}});
    return {{"objects", objects}};
}

nlohmann::json ShotTemplate() {
    return {{"name", "AnchorShot"},
            {"components",
             {{"Rigidbody2D", {{"gravityScale", 0}}},
              {"CircleCollider2D", {{"radius", kBulletRadius}}},
              {"AnchorShot", nlohmann::json::object()}}}};
}

}  // namespace

AnchorEngine::AnchorEngine(int bodies, bool once)
    : engine_(MakeEngine(data_.Path())), bodies_(bodies), once_(once) {
    name_ = "Anchor" + std::to_string(bodies);
    if (engine_->GetScene().Build().fixedDeltaTime != kStep)
        Fail("the build's physics step is not 0.02 s");
}

AnchorEngine::~AnchorEngine() = default;

void AnchorEngine::Load() {
    if (!registered_) {  // on first use, so that the engine's own start can be measured without the
                         // scene
        engine_->Loader().RegisterTemplate("AnchorShot", ShotTemplate());
        if (once_)
            engine_->Loader().RegisterSceneOnce(name_, AnchorScene(MakePlan(bodies_)));
        else
            engine_->Loader().RegisterScene(name_, AnchorScene(MakePlan(bodies_)));
        registered_ = !once_;
    }
    std::string error = engine_->GetScene().LoadSceneNow(name_);
    if (!error.empty()) Fail(error);
    gStep = 0;
}

void AnchorEngine::Step() {
    engine_->Frame(kStep);
    if (engine_->GetScene().PhysicsStepsLastFrame() != 1)
        Fail("an anchor frame did not run exactly one physics step");
    ++gStep;
}

platform::PhysicsSystem& AnchorEngine::Physics() {
    return *engine_->GetServices().physics;
}

// ---- The bare side ---------------------------------------------------------

namespace {

enum class Kind : uint8_t { Tile, Prop, Bullet, Platform };

struct BareTag {
    Kind kind = Kind::Tile;
    int slot = 0;  // props, bullets and platforms: the body's slot; bullets: lane too
    int lane = 0;
};

// Notes the bullets that hit something in a step, each once.
struct BulletHits : b2ContactListener {
    std::vector<b2Body*> hit;
    void Note(b2Fixture* f) {
        b2Body* body = f->GetBody();
        auto* tag = reinterpret_cast<BareTag*>(body->GetUserData().pointer);
        if (tag->kind != Kind::Bullet || std::find(hit.begin(), hit.end(), body) != hit.end())
            return;
        hit.push_back(body);
    }
    void BeginContact(b2Contact* contact) override {
        if (!contact->IsTouching()) return;
        Note(contact->GetFixtureA());
        Note(contact->GetFixtureB());
    }
};

// The same mass and inertia the engine gives a body of mass 1.
void SetMass(b2Body* body) {
    b2MassData data;
    body->GetMassData(&data);
    if (data.mass > 0) data.I *= kMass / data.mass;
    data.mass = kMass;
    body->SetMassData(&data);
}

}  // namespace

struct AnchorBare::Impl {
    Plan plan;
    std::unique_ptr<b2World> world;
    std::vector<BareTag> tags;    // one a slot, and one for every static piece
    std::vector<b2Body*> bySlot;  // the body in each slot now
    BulletHits hits;
    std::vector<b2Fixture*> overlaps;  // reused by every overlap

    // A box as the engine builds it: its four corners given to Box2D's hull.
    static b2PolygonShape Box(platform::Vec2 center, float width, float height) {
        b2Vec2 corners[4];
        int k = 0;
        for (platform::Vec2 sign : {platform::Vec2{-1, -1}, platform::Vec2{1, -1},
                                    platform::Vec2{1, 1}, platform::Vec2{-1, 1}})
            corners[k++] =
                b2Vec2(sign.x * width * 0.5f + center.x, sign.y * height * 0.5f + center.y);
        b2PolygonShape box;
        box.Set(corners, 4);
        return box;
    }
    static void AddFixture(b2Body* body, const b2Shape& shape) {
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.friction = kFriction;
        fd.density = 1;
        body->CreateFixture(&fd);
    }
    b2Body* MakeBody(int slot, b2BodyType type, platform::Vec2 at) {
        b2BodyDef def;
        def.type = type;
        def.position.Set(at.x, at.y);
        def.angularDamping = kAngularDamping;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&tags[slot]);
        b2Body* body = world->CreateBody(&def);
        bySlot[slot] = body;
        return body;
    }
    void ShapeBullet(b2Body* body, int lane) {
        b2CircleShape circle;
        circle.m_radius = kBulletRadius;
        AddFixture(body, circle);
        SetMass(body);
        body->SetLinearVelocity(b2Vec2(kBulletSpeed * plan.lanes[lane].direction, 0));
    }
    void MakeBullet(int slot, int lane, platform::Vec2 at) {
        b2Body* body = MakeBody(slot, b2_dynamicBody, at);
        body->SetGravityScale(0);
        ShapeBullet(body, lane);
    }

    // In the engine's order: the bodies of the loaded objects first, then at the
    // first step the shapes in the objects' order (the static pieces on bodies of
    // their own), so that both worlds list bodies and shapes alike.
    void Build() {
        world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
        world->SetContactListener(&hits);
        int slots =
            static_cast<int>(plan.props.size() + plan.bullets.size() + plan.platforms.size());
        tags.assign(slots + 1, {});  // the last: every static piece
        bySlot.assign(slots, nullptr);
        for (size_t i = 0; i < plan.props.size(); ++i) {
            int slot = static_cast<int>(i);
            tags[slot] = {Kind::Prop, slot, 0};
            MakeBody(slot, b2_dynamicBody, plan.props[i].at);
        }
        for (size_t i = 0; i < plan.bullets.size(); ++i) {
            int slot = plan.BulletSlot(static_cast<int>(i));
            tags[slot] = {Kind::Bullet, slot, plan.bullets[i].lane};
            MakeBody(slot, b2_dynamicBody, plan.bullets[i].at)->SetGravityScale(0);
        }
        for (size_t i = 0; i < plan.platforms.size(); ++i) {
            int slot = plan.PlatformSlot(static_cast<int>(i));
            tags[slot] = {Kind::Platform, slot, 0};
            MakeBody(slot, b2_kinematicBody, plan.platforms[i]);
        }
        auto staticBox = [&](platform::Vec2 at, platform::Vec2 size) {
            b2BodyDef def;
            def.userData.pointer = reinterpret_cast<uintptr_t>(&tags.back());
            AddFixture(world->CreateBody(&def), Box(at, size.x, size.y));
        };
        for (int x = 0; x < static_cast<int>(plan.width); ++x) staticBox({x + 0.5f, -0.5f}, {1, 1});
        staticBox({-0.5f, plan.top / 2}, {1, plan.top});
        staticBox({plan.width + 0.5f, plan.top / 2}, {1, plan.top});
        for (size_t i = 0; i < plan.props.size(); ++i) {
            b2Body* body = bySlot[i];
            if (plan.props[i].circle) {
                b2CircleShape circle;
                circle.m_radius = kPropSize / 2;
                AddFixture(body, circle);
            } else {
                AddFixture(body, Box({0, 0}, kPropSize, kPropSize));
            }
            SetMass(body);
        }
        for (size_t i = 0; i < plan.bullets.size(); ++i)
            ShapeBullet(bySlot[plan.BulletSlot(static_cast<int>(i))], plan.bullets[i].lane);
        for (size_t i = 0; i < plan.platforms.size(); ++i)
            AddFixture(bySlot[plan.PlatformSlot(static_cast<int>(i))],
                       Box({0, 0}, kPlatformWidth, kPlatformHeight));
    }

    bool Overlap(b2Vec2 center) {
        b2CircleShape circle;
        circle.m_p = center;
        circle.m_radius = kProbeRadius;
        struct Query : b2QueryCallback {
            const b2CircleShape* circle;
            std::vector<b2Fixture*>* found;
            bool ReportFixture(b2Fixture* f) override {
                b2Transform identity;
                identity.SetIdentity();
                if (b2TestOverlap(circle, 0, f->GetShape(), 0, identity,
                                  f->GetBody()->GetTransform()))
                    found->push_back(f);
                return true;
            }
        } query;
        query.circle = &circle;
        query.found = &overlaps;
        overlaps.clear();
        b2AABB box;
        box.lowerBound = center - b2Vec2(kProbeRadius, kProbeRadius);
        box.upperBound = center + b2Vec2(kProbeRadius, kProbeRadius);
        world->QueryAABB(&query, box);
        return !overlaps.empty();
    }

    // As the engine's ray: a shape the ray starts in is its hit (Box2D's own ray cast
    // does not report one), else the nearest shape along it.
    bool Cast(b2Vec2 origin) {
        struct Inside : b2QueryCallback {
            b2Vec2 point;
            bool found = false;
            bool ReportFixture(b2Fixture* f) override {
                found = f->TestPoint(point);
                return !found;
            }
        } inside;
        inside.point = origin;
        b2AABB box;
        box.lowerBound = origin;
        box.upperBound = origin;
        world->QueryAABB(&inside, box);
        if (inside.found) return true;
        struct Closest : b2RayCastCallback {
            b2Fixture* fixture = nullptr;
            float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&,
                                float fraction) override {
                fixture = f;
                return fraction;
            }
        } ray;
        world->RayCast(&ray, origin, origin - b2Vec2(0, kRayLength));
        return ray.fixture != nullptr;
    }

    void Step() {
        for (int slot = 0; slot < static_cast<int>(bySlot.size()); ++slot) {
            b2Body* body = bySlot[slot];
            if (tags[slot].kind == Kind::Platform)
                body->SetLinearVelocity(b2Vec2(PlatformVelocity(slot), 0));
            if (!OverlapsThisStep(slot) && !CastsThisStep(slot)) continue;
            b2Vec2 below = body->GetPosition() - b2Vec2(0, kProbeDrop);
            if (OverlapsThisStep(slot)) {
                if (Overlap(below)) ++anchorCounts.bareOverlapHits;
            } else if (Cast(below)) {
                ++anchorCounts.bareRayHits;
            }
        }
        hits.hit.clear();
        world->Step(kStep, platform::PhysicsWorld::kVelocityIterations,
                    platform::PhysicsWorld::kPositionIterations);
        for (b2Body* body : hits.hit) {
            BareTag tag = *reinterpret_cast<BareTag*>(body->GetUserData().pointer);
            world->DestroyBody(body);
            MakeBullet(tag.slot, tag.lane, plan.LaneStart(tag.lane));
            ++anchorCounts.bareBulletsMade;
        }
        ++gStep;
    }
};

AnchorBare::AnchorBare(int bodies) : impl_(std::make_unique<Impl>()) {
    impl_->plan = MakePlan(bodies);
}
AnchorBare::~AnchorBare() = default;

void AnchorBare::Load() {
    impl_->world.reset();
    impl_->Build();
    gStep = 0;
}

void AnchorBare::Step() {
    impl_->Step();
}

bool AnchorBare::OverlapAt(platform::Vec2 center) {
    return impl_->Overlap(b2Vec2(center.x, center.y));
}
bool AnchorBare::CastAt(platform::Vec2 origin) {
    return impl_->Cast(b2Vec2(origin.x, origin.y));
}

std::vector<platform::Vec2> AnchorProbePoints(int bodies, int count) {
    Plan plan = MakePlan(bodies);
    std::vector<platform::Vec2> points;
    // Where the props lie once they have fallen, and among the platforms and bullets.
    for (int i = 0; i < count; ++i) {
        float x = 1 + std::fmod(static_cast<float>(i) * 7.31f, plan.width - 2);
        float y = std::fmod(static_cast<float>(i) * 3.17f, plan.top);
        points.push_back({x, y});
    }
    return points;
}

// ---- The runs --------------------------------------------------------------

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <class Side>
double TimedRound(Side& side) {
    side.Load();
    for (int s = 0; s < kWarmUpSteps; ++s) side.Step();
    auto start = Clock::now();
    for (int s = 0; s < kTimedSteps; ++s) side.Step();
    return std::chrono::duration<double>(Clock::now() - start).count() / kTimedSteps;
}

int Rounds(int bodies) {
    if (const char* r = std::getenv("VARNOK_ANCHOR_ROUNDS")) return std::max(1, std::atoi(r));
    return bodies >= 10000 ? 3 : 7;
}

// Peak resident memory of this process so far, and now, in kB (from /proc).
long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    size_t length = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, length, key) == 0) return std::atol(line.c_str() + length + 1);
    return -1;
}

// Runs this program again as "--anchor-memory SIDE BODIES" and reads what it prints.
bool MeasureInChild(const char* side, int bodies, long& startKb, long& peakKb) {
    char exe[4096];
    ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) return false;
    exe[length] = 0;
    std::string command =
        std::string("'") + exe + "' --anchor-memory " + side + " " + std::to_string(bodies);
    FILE* child = popen(command.c_str(), "r");
    if (!child) return false;
    int read = std::fscanf(child, "%ld %ld", &startKb, &peakKb);
    int status = pclose(child);
    return read == 2 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One query from every point, the engine's then the bare one, in 15 rounds: the
// median time of a query on each side and the points that hit in a round.
template <class EngineQuery, class BareQuery>
void TimeQuery(const std::vector<platform::Vec2>& points, EngineQuery engineQuery,
               BareQuery bareQuery, double& engineSeconds, double& bareSeconds, int& engineHits,
               int& bareHits) {
    constexpr int kQueryRounds = 15;
    std::vector<double> engineTimes, bareTimes;
    int engineFound = 0, bareFound = 0;
    for (int r = 0; r < kQueryRounds; ++r) {
        auto t0 = Clock::now();
        for (platform::Vec2 p : points) engineFound += engineQuery(p);
        auto t1 = Clock::now();
        for (platform::Vec2 p : points) bareFound += bareQuery(p);
        auto t2 = Clock::now();
        engineTimes.push_back(std::chrono::duration<double>(t1 - t0).count() / points.size());
        bareTimes.push_back(std::chrono::duration<double>(t2 - t1).count() / points.size());
    }
    engineSeconds = Median(engineTimes);
    bareSeconds = Median(bareTimes);
    engineHits = engineFound / kQueryRounds;
    bareHits = bareFound / kQueryRounds;
}

}  // namespace

int AnchorMemoryChild(const std::string& side, int bodies) {
    // Set-up, warm-up and a share of the timed run: the peak is what the
    // scene holds at its fullest (every body made, bullets re-made).
    constexpr int kSteps = kWarmUpSteps + 200;
    long start = 0;
    if (side == "engine") {
        // The engine with its assets; the scene is made once, as a level's file is.
        AnchorEngine engine(bodies, true);
        start = StatusKb("VmHWM:");
        engine.Load();
        for (int s = 0; s < kSteps; ++s) engine.Step();
    } else if (side == "bare") {
        start = StatusKb("VmHWM:");
        AnchorBare bare(bodies);
        bare.Load();
        for (int s = 0; s < kSteps; ++s) bare.Step();
    } else {
        std::fprintf(stderr, "varnok_bench: --anchor-memory takes engine or bare, not %s\n",
                     side.c_str());
        return 2;
    }
    std::printf("%ld %ld\n", start, StatusKb("VmHWM:"));
    return 0;
}

namespace {

// The timed workload stops at this many bodies: at 10,000 nearly all of a step is Box2D's
// time-of-impact solver for the bullets, on both sides alike, and a round takes minutes.
constexpr int kTimedMaxDefault = 1000;

int TimedMax() {
    const char* max = std::getenv("VARNOK_ANCHOR_TIMED_MAX");
    return max ? std::atoi(max) : kTimedMaxDefault;
}

}  // namespace

void RunAnchor(AnchorResults& out) {
    // VARNOK_ANCHOR_MAX=N stops at N bodies (a quick look, or a profile of the smaller cases).
    const char* max = std::getenv("VARNOK_ANCHOR_MAX");
    for (int bodies : {100, 1000, 10000}) {
        if (max && bodies > std::atoi(max)) break;
        AnchorEngine engine(bodies);
        AnchorBare bare(bodies);
        AnchorResults::Workload w;
        w.bodies = bodies;
        anchorCounts = {};
        if (bodies <= TimedMax()) {
            std::vector<double> engineTimes, bareTimes;
            for (int r = 0; r < Rounds(bodies); ++r) {
                // Alternating, so a slow spell of the shared machine falls on both.
                if (r % 2 == 0) {
                    engineTimes.push_back(TimedRound(engine));
                    bareTimes.push_back(TimedRound(bare));
                } else {
                    bareTimes.push_back(TimedRound(bare));
                    engineTimes.push_back(TimedRound(engine));
                }
            }
            w.rounds = static_cast<int>(engineTimes.size());
            w.engineSeconds = Median(engineTimes);
            w.bareSeconds = Median(bareTimes);
            w.counts = anchorCounts;
        }

        // One query on the settled world, after the warm-up: through the engine's physics
        // system and bare. One side after the other: both read the step count, so that the
        // same bodies probe and the platforms turn in the same steps on both.
        engine.Load();
        for (int s = 0; s < kWarmUpSteps; ++s) engine.Step();
        bare.Load();
        for (int s = 0; s < kWarmUpSteps; ++s) bare.Step();
        std::vector<platform::Vec2> points = AnchorProbePoints(bodies, 4096);
        platform::PhysicsSystem& physics = engine.Physics();
        platform::LayerMask mask = physics.DefaultMask();
        TimeQuery(
            points, [&](platform::Vec2 p) { return physics.OverlapCircle(p, kProbeRadius, mask); },
            [&](platform::Vec2 p) { return bare.OverlapAt(p); }, w.engineQuerySeconds,
            w.bareQuerySeconds, w.queryHitsEngine, w.queryHitsBare);
        // The ray cast from the same points, timed the same way.
        TimeQuery(
            points,
            [&](platform::Vec2 p) {
                return physics.Raycast(p, {0, -1}, kRayLength, mask).has_value();
            },
            [&](platform::Vec2 p) { return bare.CastAt(p); }, w.engineRaySeconds, w.bareRaySeconds,
            w.rayHitsEngine, w.rayHitsBare);
        out.workloads.push_back(w);
    }
    out.memoryBodies = 10000;
    if (max && out.memoryBodies > std::atoi(max)) return;
    out.memoryMeasured =
        MeasureInChild("engine", out.memoryBodies, out.engineStartKb, out.enginePeakKb) &&
        MeasureInChild("bare", out.memoryBodies, out.bareStartKb, out.barePeakKb);
}

void PrintAnchor(const AnchorResults& r) {
    std::printf(
        "\nAnchor workload: 60%% props, 30%% bullets, 10%% kinematic platforms; 10%% overlaps and "
        "10%% ray casts a step\n");
    std::printf(
        "(%d timed steps of %.2f s after %d warm-up steps; medians of alternating rounds)\n",
        kTimedSteps, kStep, kWarmUpSteps);
    std::printf("  %-8s %7s %14s %14s %9s %12s %14s   %s\n", "bodies", "rounds", "engine us/step",
                "bare us/step", "ratio", "target", "bullets made",
                "hits: overlaps engine / bare; rays engine / bare");
    for (const auto& w : r.workloads) {
        if (w.rounds == 0) {
            std::printf(
                "  %-8d not timed: nearly all of a step is Box2D's time-of-impact solver for the "
                "%d bullets,\n"
                "           on both sides alike, so a round takes minutes and says nothing of the "
                "engine\n"
                "           (VARNOK_ANCHOR_TIMED_MAX=%d times it; its queries and memory are "
                "below)\n",
                w.bodies, w.bodies * 3 / 10, w.bodies);
            continue;
        }
        double ratio = w.engineSeconds / w.bareSeconds;
        std::printf("  %-8d %7d %14.1f %14.1f %8.2fx %12s %6ld /%6ld   %ld / %ld; %ld / %ld\n",
                    w.bodies, w.rounds, w.engineSeconds * 1e6, w.bareSeconds * 1e6, ratio,
                    ratio <= 1.25 ? "<= 1.25 ok" : "<= 1.25 MISSED", w.counts.bulletsMade,
                    w.counts.bareBulletsMade, w.counts.overlapHits, w.counts.bareOverlapHits,
                    w.counts.rayHits, w.counts.bareRayHits);
    }
    std::printf(
        "  (like for like: both sides probe from the same points in the same steps, and the bare "
        "ray, as the\n"
        "  engine's, reports a shape it starts in, which Box2D's own ray cast leaves out)\n");
    std::printf(
        "\nOne query in the anchor scene after its warm-up, from 4,096 points (median of 15 "
        "rounds):\n"
        "a circle overlap (r = 0.1) and a ray straight down (0.5 units)\n");
    std::printf("  %-8s %-8s %16s %16s %9s %12s   %s\n", "bodies", "query", "PhysicsSystem us",
                "bare b2World us", "ratio", "target", "hits a round (engine; bare)");
    for (const auto& w : r.workloads)
        for (bool ray : {false, true}) {
            const double engine = ray ? w.engineRaySeconds : w.engineQuerySeconds;
            const double bare = ray ? w.bareRaySeconds : w.bareQuerySeconds;
            const double ratio = engine / bare;
            std::printf("  %-8d %-8s %16.3f %16.3f %8.2fx %12s   %d; %d\n", w.bodies,
                        ray ? "ray" : "overlap", engine * 1e6, bare * 1e6, ratio,
                        ratio <= 1.5 ? "<= 1.5 ok" : "<= 1.5 MISSED",
                        ray ? w.rayHitsEngine : w.queryHitsEngine,
                        ray ? w.rayHitsBare : w.queryHitsBare);
        }
    if (!r.memoryMeasured) {
        std::printf("\nPeak memory: the child process did not report\n");
        return;
    }
    // Each side less its own start: this program's libraries on both, and on the engine's
    // also its assets and the build, all held before its scene is made.
    const long engineKb = r.enginePeakKb - r.engineStartKb, bareKb = r.barePeakKb - r.bareStartKb;
    const double ratio = static_cast<double>(engineKb) / static_cast<double>(bareKb);
    std::printf(
        "\nPeak memory at %d bodies (VmHWM of a child process: set-up, warm-up, 200 steps)\n",
        r.memoryBodies);
    std::printf(
        "  engine %.1f MB at its peak, %.1f MB before the scene (libraries, assets); bare Box2D "
        "%.1f MB, %.1f MB at start\n",
        r.enginePeakKb / 1024.0, r.engineStartKb / 1024.0, r.barePeakKb / 1024.0,
        r.bareStartKb / 1024.0);
    std::printf(
        "  (engine peak - its start) / (bare peak - its start) = %.1f / %.1f MB = %.2fx   target "
        "<= 2: %s\n",
        engineKb / 1024.0, bareKb / 1024.0, ratio, ratio <= 2 ? "ok" : "MISSED");
    std::printf(
        "  (like for like: the same program and libraries on both sides, each side's start taken "
        "out the same way;\n"
        "  the engine makes its scene once from its document, as a level's file is, and the "
        "document goes as it is made)\n");
}

}  // namespace bench
