// The endless level's cost after many parts: a frame with the hero standing at
// the far end after 10 parts and after 10,000, and the heap the run holds then.
// The parts near him but out of view sleep (SleepWhenFar) and those far behind him
// are released, so both should cost the same.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <map>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "platform/core/Image.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"
#include "world/PlatformGenerator.h"

namespace bench {

namespace {

constexpr const char* kEndlessScene = "RezirEderi-Endless";
constexpr float kPartLength = 50;  // every shipped part template is this long
constexpr int kSettleFrames = 120;

struct EndlessRun {
    TempFolder data;
    std::unique_ptr<platform::Engine> engine;
    platform::SceneObject* hero = nullptr;
    platform::SceneObject* camera = nullptr;
    varnok::PlatformGenerator* generator = nullptr;

    // The hero (and the camera over him) at a part's origin, distance parts short
    // of the open end: the ground there has no gap.
    void PlaceHero(float distance) {
        float x = generator->LastEndPosition().x - distance;
        hero->GetTransform().SetPosition({x, 0.05f});
        camera->GetTransform().SetPosition({x, 2.5f});
    }
    int Parts() const {
        return int((generator->LastEndPosition().x - firstEnd) / kPartLength + 0.5f);
    }
    float firstEnd = 0;
    double heapBytes = 0;  // held by the run once made: its engine, scene and parts
};

// Bytes of the heap in use (the C library's count, mapped blocks included).
double HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

// One run a part count, made once for all repetitions: the hero is carried along
// the level until the generator has made that many parts (one a frame, as when he
// runs), then stands 200 units short of the open end, where no part is added.
EndlessRun& Run(int parts) {
    static std::map<int, std::unique_ptr<EndlessRun>> runs;
    std::unique_ptr<EndlessRun>& run = runs[parts];
    if (run) return *run;
    const double heapBefore = HeapInUse();
    run = std::make_unique<EndlessRun>();
    run->engine = MakeEngine(run->data.Path());
    std::string error = run->engine->StartScene(kEndlessScene);
    if (!error.empty()) Fail(std::string(kEndlessScene) + " did not load: " + error);
    run->engine->Frame(kFrameSeconds);
    platform::Scene& scene = run->engine->GetScene();
    run->hero = scene.FindWithTag("Player");
    run->camera = scene.FindWithTag("MainCamera");
    run->generator = scene.FindComponent<varnok::PlatformGenerator>();
    if (!run->hero || !run->camera || !run->generator)
        Fail("the endless level has no hero, camera or generator");
    run->firstEnd = run->generator->LastEndPosition().x - 5 * kPartLength;
    while (run->Parts() < parts) {
        run->PlaceHero(3 * kPartLength);
        run->engine->Frame(kFrameSeconds);
    }
    run->PlaceHero(4 * kPartLength);
    for (int i = 0; i < kSettleFrames; ++i) run->engine->Frame(kFrameSeconds);
    run->heapBytes = HeapInUse() - heapBefore;
    return *run;
}

void EndlessFrame(benchmark::State& state, bool drawn) {
    EndlessRun& run = Run(int(state.range(0)));
    platform::RenderSystem& rendering = run.engine->Rendering();
    auto ignore = [](const platform::Image&) {};
    int before = run.Parts();
    for (auto _ : state) {
        if (drawn) rendering.CaptureImage(ignore);
        run.engine->Frame(kFrameSeconds);
    }
    if (run.Parts() != before) state.SkipWithError("parts were added while measuring");
    if (run.engine->GetScene().TimeScale() == 0)
        state.SkipWithError("the game stopped (the hero fell or died)");
    state.counters["parts"] = run.Parts();
    state.counters["heap_mb"] = run.heapBytes / (1024.0 * 1024.0);
    if (drawn) state.counters["sprites"] = rendering.SpritesDrawn();
}

}  // namespace

void RegisterEndlessBenchmarks() {
    for (bool drawn : {false, true}) {
        benchmark::RegisterBenchmark(
            drawn ? "EndlessFrame/SimulationAndDrawing" : "EndlessFrame/Simulation", EndlessFrame,
            drawn)
            ->Arg(10)
            ->Arg(10000)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2)
            ->Repetitions(7)
            ->ReportAggregatesOnly(true);
    }
}

}  // namespace bench
