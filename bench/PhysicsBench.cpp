// Dynamic boxes falling on a static ground (60 steps after a first step that is
// set-up on every side): the same bodies as scene objects with
// Rigidbody2D and BoxCollider2D run through engine frames, through PhysicsWorld
// alone and through raw Box2D, so each layer's cost shows up as the difference.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "BenchSupport.h"
#include "platform/core/Log.h"
#include "platform/data/SceneFileLoader.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kSteps = 60;
constexpr float kBoxSize = 0.5f;
constexpr float kSpacing = 0.6f;

int Columns(int count) {
    return static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
}
platform::Vec2 Spot(int i, int columns) {
    return {(static_cast<float>(i % columns) - columns * 0.5f) * kSpacing,
            2.0f + static_cast<float>(i / columns) * kSpacing};
}

void WrappedWorld(benchmark::State& state) {
    int count = static_cast<int>(state.range(0));
    int columns = Columns(count);
    for (auto _ : state) {
        state.PauseTiming();
        platform::Log log;
        auto world = std::make_unique<platform::PhysicsWorld>(log, platform::Vec2{0, -9.81f},
                                                              platform::PhysicsLayers{});
        platform::BodyDef groundDef;
        groundDef.type = platform::BodyType::Static;
        platform::ColliderDef groundBox;
        groundBox.size = {columns * kSpacing * 2 + 10, 1};
        world->AddCollider(world->CreateBody(groundDef), groundBox);
        platform::ColliderDef box;
        box.size = {kBoxSize, kBoxSize};
        for (int i = 0; i < count; ++i) {
            platform::BodyDef def;
            def.position = Spot(i, columns);
            def.owner = static_cast<uint64_t>(i);
            box.owner = static_cast<uint64_t>(i);
            world->AddCollider(world->CreateBody(def), box);
        }
        world->Step(kStep);  // as the other cases: the first step is set-up
        world->TakeContactEvents();
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) {
            world->Step(kStep);
            benchmark::DoNotOptimize(world->TakeContactEvents());
        }
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["body_steps/s"] = benchmark::Counter(
        static_cast<double>(count) * kSteps, benchmark::Counter::kIsIterationInvariantRate);
}

void RawBox2D(benchmark::State& state) {
    int count = static_cast<int>(state.range(0));
    int columns = Columns(count);
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
        b2BodyDef groundDef;
        b2PolygonShape groundBox;
        groundBox.SetAsBox(columns * kSpacing + 5, 0.5f);
        world->CreateBody(&groundDef)->CreateFixture(&groundBox, 0.0f);
        b2PolygonShape box;
        box.SetAsBox(kBoxSize * 0.5f, kBoxSize * 0.5f);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = 1;
        fd.friction = 0.4f;
        for (int i = 0; i < count; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            platform::Vec2 at = Spot(i, columns);
            def.position.Set(at.x, at.y);
            world->CreateBody(&def)->CreateFixture(&fd);
        }
        world->Step(kStep, 8, 3);  // as the other cases: the first step is set-up
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) world->Step(kStep, 8, 3);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["body_steps/s"] = benchmark::Counter(
        static_cast<double>(count) * kSteps, benchmark::Counter::kIsIterationInvariantRate);
}

// The scene of count boxes on a ground, as a level file would give it.
nlohmann::json BodiesScene(int count) {
    int columns = Columns(count);
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back(
        {{"name", "Ground"},
         {"position", {0, 0}},
         {"components", {{"BoxCollider2D", {{"size", {columns * kSpacing * 2 + 10, 1}}}}}}});
    for (int i = 0; i < count; ++i) {
        platform::Vec2 at = Spot(i, columns);
        objects.push_back({{"name", "Box" + std::to_string(i)},
                           {"position", {at.x, at.y}},
                           {"components",
                            {{"Rigidbody2D", nlohmann::json::object()},
                             {"BoxCollider2D", {{"size", {kBoxSize, kBoxSize}}}}}}});
    }
    return {{"objects", objects}};
}

// Engine frames of one physics step each: the whole frame (input, components'
// ticks, the step with transforms following the bodies and contacts delivered,
// the camera) on a scene of nothing but the boxes.
void ComponentBodies(benchmark::State& state) {
    int count = static_cast<int>(state.range(0));
    bench::TempFolder data;
    auto engine = bench::MakeEngine(data.Path());
    platform::Scene& scene = engine->GetScene();
    const float step = scene.Build().fixedDeltaTime;
    const std::string name = "Bodies" + std::to_string(count);
    engine->Loader().RegisterScene(name, BodiesScene(count));
    long long steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string error = scene.LoadSceneNow(name);
        if (!error.empty()) bench::Fail(error);
        // The first frame starts the components and makes every body and fixture:
        // set-up, off the clock as the bare cases' creation is.
        engine->Frame(step);
        if (scene.PhysicsStepsLastFrame() != 1)
            bench::Fail("the first frame did not run one physics step");
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) {
            engine->Frame(step);
            steps += scene.PhysicsStepsLastFrame();
        }
    }
    if (steps != static_cast<long long>(kSteps) * state.iterations())
        state.SkipWithError("a frame did not run exactly one physics step");
    state.counters["body_steps/s"] = benchmark::Counter(
        static_cast<double>(count) * kSteps, benchmark::Counter::kIsIterationInvariantRate);
}

// 100, 1,000 and 10,000 bodies, repeated, so even the 10,000-body cases give a median, not one
// sample.
void BodyCounts(benchmark::internal::Benchmark* b) {
    b->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5);
    b->ReportAggregatesOnly();
}

BENCHMARK(ComponentBodies)->Apply(BodyCounts);
BENCHMARK(WrappedWorld)->Apply(BodyCounts);
BENCHMARK(RawBox2D)->Apply(BodyCounts);

}  // namespace
