// What a physics step costs for what does not move, and for colliders that move
// in code: the engine's step (PhysicsSystem::PhysicsStep: sync of what moved, the
// world's step, transforms following the bodies, contacts) against raw Box2D
// doing the same step, and moving colliders without a body against kinematic
// bodies moved the same way.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "BenchSupport.h"
#include "platform/data/SceneFileLoader.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody2D.h"

namespace {

constexpr int kIdle = 5000;  // half static colliders, half sleeping bodies
constexpr int kMoving = 500;
constexpr float kSpacing = 2.0f;  // nothing touches

platform::Vec2 Spot(int i) {
    int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(kIdle))));
    return {static_cast<float>(i % columns) * kSpacing, static_cast<float>(i / columns) * kSpacing};
}

nlohmann::json Box(int i, bool body, const char* bodyType = "Dynamic") {
    platform::Vec2 at = Spot(i);
    nlohmann::json components = {{"BoxCollider2D", {{"size", {0.5, 0.5}}}}};
    if (body) components["Rigidbody2D"] = {{"bodyType", bodyType}, {"gravityScale", 0}};
    return {{"name", "Box" + std::to_string(i)},
            {"position", {at.x, at.y}},
            {"components", components}};
}

// An engine with the scene loaded, its physics system and its step length.
struct Loaded {
    bench::TempFolder data;
    std::unique_ptr<platform::Engine> engine;
    platform::PhysicsSystem* physics = nullptr;
    float step = 0;

    explicit Loaded(const std::string& name, const nlohmann::json& scene)
        : engine(bench::MakeEngine(data.Path())) {
        platform::Scene& s = engine->GetScene();
        engine->Loader().RegisterScene(name, scene);
        std::string error = s.LoadSceneNow(name);
        if (!error.empty()) bench::Fail(error);
        physics = engine->GetServices().physics;
        step = s.Build().fixedDeltaTime;
        engine->Frame(step);  // starts the components and attaches the colliders
    }
    std::vector<platform::Transform*> Transforms() const {
        std::vector<platform::Transform*> out;
        for (platform::SceneObject* o : engine->GetScene().Roots())
            out.push_back(&o->GetTransform());
        return out;
    }
};

void IdleCollidersEngine(benchmark::State& state) {
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < kIdle; ++i) objects.push_back(Box(i, i % 2 == 1));
    Loaded scene("IdleColliders", {{"objects", objects}});
    for (int s = 0; s < 60; ++s) scene.physics->PhysicsStep(scene.step);  // the bodies fall asleep
    for (platform::SceneObject* o : scene.engine->GetScene().Roots())
        if (auto* rb = o->GetComponent<platform::Rigidbody2D>();
            rb && scene.physics->World().IsAwake(rb->Body()))
            bench::Fail("a body of the idle scene is still awake");
    for (auto _ : state) scene.physics->PhysicsStep(scene.step);
}

void IdleCollidersRawBox2D(benchmark::State& state) {
    b2World world(b2Vec2(0, -9.81f));
    b2PolygonShape box;
    box.SetAsBox(0.25f, 0.25f);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.density = 1;
    fd.friction = 0.4f;
    for (int i = 0; i < kIdle; ++i) {
        b2BodyDef def;
        platform::Vec2 at = Spot(i);
        def.position.Set(at.x, at.y);
        if (i % 2 == 1) {
            def.type = b2_dynamicBody;
            def.gravityScale = 0;
            def.awake = false;
        }
        world.CreateBody(&def)->CreateFixture(&fd);
    }
    const float step = 0.02f;
    for (auto _ : state)
        world.Step(step, platform::PhysicsWorld::kVelocityIterations,
                   platform::PhysicsWorld::kPositionIterations);
}

// Moves every root of the scene along a bob, then runs one physics step.
void Bob(benchmark::State& state, const nlohmann::json& scene) {
    Loaded loaded("Moving", scene);
    std::vector<platform::Transform*> movers = loaded.Transforms();
    std::vector<platform::Vec2> origins;
    for (platform::Transform* t : movers) origins.push_back(t->Position());
    float time = 0;
    for (auto _ : state) {
        time += loaded.step;
        for (size_t i = 0; i < movers.size(); ++i)
            movers[i]->SetPosition(
                origins[i] + platform::Vec2{0, 0.5f * std::sin(time * 2 + static_cast<float>(i))});
        loaded.physics->PhysicsStep(loaded.step);
    }
}

void MovingWithoutBody(benchmark::State& state) {
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < kMoving; ++i) objects.push_back(Box(i, false));
    Bob(state, {{"objects", objects}});
}

void MovingKinematicBodies(benchmark::State& state) {
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < kMoving; ++i) objects.push_back(Box(i, true, "Kinematic"));
    Bob(state, {{"objects", objects}});
}

BENCHMARK(IdleCollidersEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(IdleCollidersRawBox2D)->Unit(benchmark::kMicrosecond);
BENCHMARK(MovingWithoutBody)->Unit(benchmark::kMicrosecond);
BENCHMARK(MovingKinematicBodies)->Unit(benchmark::kMicrosecond);

}  // namespace
