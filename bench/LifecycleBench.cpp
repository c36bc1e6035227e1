// The object lifecycle at the scale of a generated level: destroying a share of
// a large scene, and cloning the shipped bullet from its prototype.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/core/Declaration.h"
#include "platform/core/Log.h"
#include "platform/data/SceneFileLoader.h"
#include "platform/render/SpriteRenderer.h"

namespace bench {

namespace {

// A part of a level: it has frame work, so it sits in a tick list too.
class LevelPart : public platform::Component {
public:
    int frames = 0;
    void OnFrame() override { ++frames; }
    static void Declare(platform::Declaration<LevelPart>&) {}
};
VARNOK_COMPONENT(LevelPart);

// An engine on an empty scene holding count parts (each with a sprite renderer and
// a ticking component), half of them under a parent so that both the roots and
// children lists lose members.
std::vector<platform::ObjectRef> BuildParts(platform::Engine& engine, int count) {
    platform::Scene& scene = engine.GetScene();
    std::vector<platform::ObjectRef> parts;
    parts.reserve(count);
    platform::SceneObject* group = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i % 100 == 0) group = &scene.CreateObject("Group");
        platform::SceneObject& o = scene.CreateObject("Part", i % 2 ? group : nullptr);
        scene.AddComponent<platform::SpriteRenderer>(o);
        scene.AddComponent<LevelPart>(o);
        parts.push_back(o.Ref());
    }
    return parts;
}

std::unique_ptr<platform::Engine> EmptyEngine(const TempFolder& data) {
    auto engine = MakeEngine(data.Path());
    engine->Loader().RegisterScene("Empty", nlohmann::json{{"objects", nlohmann::json::array()}});
    if (std::string error = engine->GetScene().LoadSceneNow("Empty"); !error.empty()) Fail(error);
    engine->Frame(kFrameSeconds);
    return engine;
}

// Destroys every `every`-th part and runs the frame whose sweep removes them.
// Set-up (a fresh scene of the same size each time) is off the clock.
void DestroyShare(benchmark::State& state, int every) {
    const int count = static_cast<int>(state.range(0));
    TempFolder data;
    auto engine = EmptyEngine(data);
    int destroyed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine->GetScene().LoadSceneNow("Empty");
        std::vector<platform::ObjectRef> parts = BuildParts(*engine, count);
        engine->Frame(kFrameSeconds);
        state.ResumeTiming();
        destroyed = 0;
        if (every > 0)
            for (size_t i = 0; i < parts.size(); i += every, ++destroyed)
                engine->GetScene().Destroy(*parts[i].Get());
        engine->Frame(kFrameSeconds);
    }
    state.counters["destroyed"] = destroyed;
}

void DestroyQuarter(benchmark::State& state) {
    DestroyShare(state, 4);
}
void DestroyHundredth(benchmark::State& state) {
    DestroyShare(state, 100);
}
// The same frame of the same fresh scene with nothing destroyed: what the others
// pay besides removal.
void IdleFrame(benchmark::State& state) {
    DestroyShare(state, 0);
}

// A copy of the assets that goes away once the bullet's prototype is made: a
// clone that reached for a file would find nothing and log it.
class VanishingAssets {
public:
    VanishingAssets() {
        namespace fs = std::filesystem;
        fs::copy(platform::FindAssetsRoot(), folder_.Path() + "/assets",
                 fs::copy_options::recursive);
        if (const char* old = std::getenv("VARNOK_ASSETS")) saved_ = old;
        setenv("VARNOK_ASSETS", (folder_.Path() + "/assets").c_str(), 1);
    }
    void Vanish() { std::filesystem::remove_all(folder_.Path() + "/assets"); }
    ~VanishingAssets() {
        if (saved_)
            setenv("VARNOK_ASSETS", saved_->c_str(), 1);
        else
            unsetenv("VARNOK_ASSETS");
    }

private:
    TempFolder folder_;
    std::optional<std::string> saved_;
};

// 10,000 clones of the shipped bullet a round, each with its body in the physics
// world; they are destroyed off the clock.
void CloneBullet(benchmark::State& state) {
    constexpr int kClones = 10000;
    VanishingAssets assets;
    TempFolder data;
    auto engine = EmptyEngine(data);
    platform::Scene& scene = engine->GetScene();
    // Stopped time: the frames that sweep the clones away run no physics step, so
    // 10,000 bullets piled up never meet one another.
    scene.SetTimeScale(0);
    if (!scene.Clone("BulletBasic", {0, 0})) Fail("the bullet template did not clone");
    assets.Vanish();
    const size_t linesBefore = engine->GetLog().Lines().size();
    std::vector<platform::SceneObject*> clones(kClones);
    for (auto _ : state) {
        for (int i = 0; i < kClones; ++i) clones[i] = scene.Clone("BulletBasic", {0.01f * i, 0});
        state.PauseTiming();
        for (platform::SceneObject* c : clones) {
            if (!c || !c->GetComponent<platform::SpriteRenderer>()->sprite.Valid())
                Fail("a clone came out broken");
            scene.Destroy(*c);
        }
        engine->Frame(kFrameSeconds);
        state.ResumeTiming();
    }
    if (engine->GetLog().Lines().size() != linesBefore)
        state.SkipWithError(("cloning logged: " + engine->GetLog().Lines().back()).c_str());
    state.counters["us_per_clone"] =
        benchmark::Counter(static_cast<double>(kClones) * state.iterations() * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

void RegisterLifecycleBenchmarks() {
    using benchmark::kMillisecond;
    for (int n : {4000, 16000, 64000}) {
        // Medians of several rounds: the removal is a difference of two frames.
        benchmark::RegisterBenchmark("DestroyQuarter", DestroyQuarter)
            ->Arg(n)
            ->Unit(kMillisecond)
            ->Iterations(5)
            ->Repetitions(7)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark("DestroyHundredth", DestroyHundredth)
            ->Arg(n)
            ->Unit(kMillisecond)
            ->Iterations(5)
            ->Repetitions(7)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark("IdleFrame", IdleFrame)
            ->Arg(n)
            ->Unit(kMillisecond)
            ->Iterations(5)
            ->Repetitions(7)
            ->ReportAggregatesOnly(true);
    }
    benchmark::RegisterBenchmark("CloneBullet", CloneBullet)
        ->Unit(kMillisecond)
        ->Iterations(3)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

}  // namespace bench
