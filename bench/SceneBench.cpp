// The shipped scenes: a frame (simulation, and simulation with the offscreen
// drawing at 1280x720), loading each one, start-up to the first frame, and the
// heap allocations of steady frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchSupport.h"
#include "platform/core/Image.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "player/Weapons.h"

namespace bench {

namespace {

constexpr int kCountedFrames = 100;
constexpr int kDrawnWarmUpFrames = 30;  // the first drawn frames scale and keep their pictures

void FrameSimulation(benchmark::State& state, std::string scene) {
    TempFolder data;
    auto engine = StartedEngine(data, scene);
    long long drawnBefore = engine->Rendering().FramesDrawn();
    for (auto _ : state) engine->Frame(kFrameSeconds);
    if (engine->Rendering().FramesDrawn() != drawnBefore)
        state.SkipWithError("a headless frame was drawn");
}

// A headless engine draws only frames whose picture is wanted, so each frame asks
// for its picture in memory: the frame is drawn, then read back (see Readback).
void FrameSimulationAndDrawing(benchmark::State& state, std::string scene) {
    TempFolder data;
    auto engine = StartedEngine(data, scene);
    platform::RenderSystem& rendering = engine->Rendering();
    long long drawnBefore = rendering.FramesDrawn();
    int captured = 0;
    for (auto _ : state) {
        rendering.CaptureImage(
            [&captured](const platform::Image& image) { captured += image.Empty() ? 0 : 1; });
        engine->Frame(kFrameSeconds);
    }
    if (rendering.FramesDrawn() - drawnBefore != state.iterations() ||
        captured != state.iterations())
        state.SkipWithError("not every frame was drawn and captured");
}

// What the forced drawing adds beyond drawing: reading the 1280x720 picture back.
void Readback(benchmark::State& state) {
    TempFolder data;
    auto engine = StartedEngine(data, ShippedScenes().back());
    platform::Renderer& renderer = *engine->GetServices().renderer;
    for (auto _ : state) {
        platform::Image image = renderer.Capture();
        benchmark::DoNotOptimize(image.rgba.data());
    }
}

// Replaces the running scene with this one, as a scene change does (textures the
// engine has already loaded stay loaded; the first load is in StartUpToFirstFrame).
void SceneLoad(benchmark::State& state, std::string scene) {
    TempFolder data;
    auto engine = StartedEngine(data, scene);
    for (auto _ : state) {
        std::string error = engine->GetScene().LoadSceneNow(scene);
        if (!error.empty()) Fail("scene " + scene + " did not load: " + error);
    }
}

// A returning player's start: the settings file exists already.
void StartUpToFirstFrame(benchmark::State& state) {
    TempFolder data;
    for (auto _ : state) {
        auto engine = MakeEngine(data.Path());
        std::string error = engine->StartScene("");
        if (!error.empty()) Fail("the first scene did not load: " + error);
        engine->Frame(kFrameSeconds);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}

// Steady frames should not allocate: counts heap allocations (malloc level) during kCountedFrames
// frames after the warm-up. VARNOK_BENCH_ALLOC_SITES=N prints the N most frequent
// call stacks to stderr (resolve binary(+offset) with addr2line -f -C -e).
// Drawn: each frame is drawn and presented as a window's frame is (no capture, whose
// picture's buffer is the bench's own).
void SteadyFrameAllocations(benchmark::State& state, std::string scene, bool drawn) {
    TempFolder data;
    auto engine = StartedEngine(data, scene);
    const char* sites = std::getenv("VARNOK_BENCH_ALLOC_SITES");
    engine->Rendering().SetDrawEveryFrame(drawn);
    for (int i = 0; drawn && i < kDrawnWarmUpFrames; ++i) engine->Frame(kFrameSeconds);
    AllocationCounter::Totals totals;
    for (auto _ : state) {
        AllocationCounter::Start(sites != nullptr);
        for (int i = 0; i < kCountedFrames; ++i) engine->Frame(kFrameSeconds);
        totals = AllocationCounter::Stop();
    }
    state.counters["allocs"] = static_cast<double>(totals.calls);
    state.counters["bytes"] = static_cast<double>(totals.bytes);
    if (sites)
        std::fprintf(stderr, "Allocation sites in %d steady %sframes of %s:\n%s", kCountedFrames,
                     drawn ? "drawn " : "", scene.c_str(),
                     AllocationCounter::Sites(std::atoi(sites)).c_str());
}

// Every object of the scene by its reference key (slot and generation: a made object has a new
// one).
void ObjectKeys(const platform::Scene& scene, std::vector<std::uint64_t>& keys) {
    keys.clear();
    scene.ForEachObject([&keys](platform::SceneObject& o) { keys.push_back(o.Ref().Key()); });
    std::sort(keys.begin(), keys.end());
}

// A level in play: the hero fires a shot every kShotEvery frames (its ammunition
// topped up), the bullets fly, hit and go, the enemies patrol and the platforms
// shuttle, so contacts begin and end. Allocations are counted frame by frame at
// malloc level. "per_shot": the average of the frames in which the hero fired;
// "per_making": of the other frames that made objects (impact effects, drops,
// enemy shots); "steady": the total of the frames that made nothing, where the
// aim is none at all.
void FiringFrameAllocations(benchmark::State& state, std::string scene) {
    constexpr int kShotEvery = 20;
    constexpr int kFrames = 600;
    TempFolder data;
    auto engine = StartedEngine(data, scene);
    platform::Scene& world = engine->GetScene();
    platform::SceneObject* hero = world.FindWithTag("Player");
    auto* gun = hero ? hero->GetComponent<varnok::Weapons>() : nullptr;
    if (!gun) Fail("scene " + scene + " has no hero with a gun");
    int frame = 0;
    engine->SetInputHook([&frame](platform::Input& input) {
        input.SetButton(platform::Button::Shoot, platform::InputSource::Script,
                        frame % kShotEvery == 0);
    });
    const char* sites = std::getenv("VARNOK_BENCH_ALLOC_SITES");
    std::size_t shotAllocs = 0, makingAllocs = 0, steadyAllocs = 0, shots = 0, makings = 0,
                steadyFrames = 0;
    std::vector<std::uint64_t> before, after, made;
    for (auto _ : state) {
        for (frame = 0; frame < kFrames; ++frame) {
            gun->UpdateAmmo(1);  // off the count: the label it refreshes is the hero's own business
            int ammo = gun->CurrentAmmo();
            ObjectKeys(world, before);
            AllocationCounter::Start(sites != nullptr);
            engine->Frame(kFrameSeconds);
            AllocationCounter::Totals t = AllocationCounter::Stop();
            ObjectKeys(world, after);
            made.clear();
            std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                                std::back_inserter(made));
            // A press in a frame without a physics step fires in the next one: the shot is where
            // the ammunition went.
            if (gun->CurrentAmmo() < ammo) {
                shotAllocs += t.calls;
                ++shots;
            } else if (!made.empty()) {
                makingAllocs += t.calls;
                ++makings;
            } else {
                steadyAllocs += t.calls;
                ++steadyFrames;
                if (sites && t.calls > 0)
                    std::fprintf(stderr, "Allocation sites in steady frame %d of %s:\n%s", frame,
                                 scene.c_str(), AllocationCounter::Sites(std::atoi(sites)).c_str());
            }
        }
    }
    engine->SetInputHook({});
    auto average = [](std::size_t total, std::size_t count) {
        return count ? static_cast<double>(total) / static_cast<double>(count) : 0.0;
    };
    state.counters["per_shot"] = average(shotAllocs, shots);
    state.counters["per_making"] = average(makingAllocs, makings);
    state.counters["making_frames"] = static_cast<double>(makings);
    state.counters["steady"] = static_cast<double>(steadyAllocs);
    state.counters["steady_frames"] = static_cast<double>(steadyFrames);
    state.counters["counted"] = AllocationCounter::Available() ? 1 : 0;
}

}  // namespace

void RegisterSceneBenchmarks() {
    using benchmark::kMillisecond;
    for (const std::string& scene : ShippedScenes()) {
        benchmark::RegisterBenchmark(("Frame/Simulation/" + scene).c_str(), FrameSimulation, scene)
            ->Unit(kMillisecond)
            ->MinTime(0.3);
        benchmark::RegisterBenchmark(("Frame/SimulationAndDrawing/" + scene).c_str(),
                                     FrameSimulationAndDrawing, scene)
            ->Unit(kMillisecond)
            ->MinTime(0.3);
        benchmark::RegisterBenchmark(("SceneLoad/" + scene).c_str(), SceneLoad, scene)
            ->Unit(kMillisecond)
            ->MinTime(0.3);
    }
    benchmark::RegisterBenchmark("Readback1280x720", Readback)->Unit(kMillisecond)->MinTime(0.3);
    benchmark::RegisterBenchmark("StartUpToFirstFrame", StartUpToFirstFrame)
        ->Unit(kMillisecond)
        ->MinTime(0.5);
    for (const std::string& scene : ShippedScenes()) {
        benchmark::RegisterBenchmark(("SteadyFrameAllocations/" + scene).c_str(),
                                     SteadyFrameAllocations, scene, false)
            ->Iterations(1)
            ->Unit(kMillisecond);
        benchmark::RegisterBenchmark(("SteadyFrameAllocations/Drawn/" + scene).c_str(),
                                     SteadyFrameAllocations, scene, true)
            ->Iterations(1)
            ->Unit(kMillisecond);
    }
    for (const char* scene : {"RezirEderi-Level-1", "RezirEderi-Level-3"})
        benchmark::RegisterBenchmark((std::string("FiringFrameAllocations/") + scene).c_str(),
                                     FiringFrameAllocations, std::string(scene))
            ->Iterations(1)
            ->Unit(kMillisecond);
}

}  // namespace bench
