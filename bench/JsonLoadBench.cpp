// Reading large data files: a scene of 1, 4 and 16 MB and an input script of 58,000
// events, parsed and checked as the game reads them, and a scene of 1 and 4 MB made
// into objects. The time per megabyte stays the same as the files grow.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "platform/core/Scene.h"
#include "platform/data/Json.h"
#include "platform/data/SceneFileLoader.h"
#include "platform/input/InputScript.h"

namespace bench {

namespace {

// A scene of crates and coins, about `megabytes` MB of text.
std::string LargeScene(int megabytes) {
    std::string text = "{\"objects\": [\n";
    const std::size_t target = static_cast<std::size_t>(megabytes) << 20;
    for (int i = 0; text.size() < target; ++i) {
        if (i > 0) text += ",\n";
        text += "  {\"name\": \"Crate" + std::to_string(i) +
                "\", \"tag\": \"Ground\", \"position\": [" + std::to_string(i % 1000) + ".5, " +
                std::to_string(i / 1000) +
                "], \"components\": {\"Rigidbody2D\": {\"mass\": 2, \"gravityScale\": 1}, "
                "\"BoxCollider2D\": {\"size\": [1, 1], \"friction\": 0.4}}, "
                "\"children\": [{\"name\": \"Label \\\"x\\\"\", \"position\": [0, 0.75]}]}";
    }
    return text + "\n]}\n";
}

std::string LongInputScript(int events) {
    std::string text = "{\"events\": [\n";
    for (int i = 0; i < events; ++i) {
        if (i > 0) text += ",\n";
        text += "  {\"frame\": " + std::to_string(i * 2) +
                (i % 2 ? ", \"press\": [\"Jump\"]}" : ", \"release\": [\"Jump\"]}");
    }
    return text + "\n]}\n";
}

void ParseScene(benchmark::State& state) {
    const std::string text = LargeScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        nlohmann::json scene;
        std::string error = platform::ParseJson(text, "Large.json", scene);
        if (!error.empty()) Fail(error);
        benchmark::DoNotOptimize(scene);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}

void ParseInputScript(benchmark::State& state) {
    const std::string text = LongInputScript(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto script = platform::InputScript::FromString(text, "input.json");
        if (auto* error = std::get_if<std::string>(&script)) Fail(*error);
        benchmark::DoNotOptimize(script);
    }
}

// Making the objects of a parsed scene (the one before it going), bodies and all.
void MakeScene(benchmark::State& state) {
    TempFolder data;
    auto engine = MakeEngine(data.Path());
    nlohmann::json scene;
    if (std::string error =
            platform::ParseJson(LargeScene(static_cast<int>(state.range(0))), "Large.json", scene);
        !error.empty())
        Fail(error);
    const auto objects = static_cast<int64_t>(scene["objects"].size());
    engine->Loader().RegisterScene("Large", std::move(scene));
    for (auto _ : state) {
        std::string error = engine->GetScene().LoadSceneNow("Large");
        if (!error.empty()) Fail(error);
    }
    state.counters["objects"] = static_cast<double>(objects);
}

}  // namespace

BENCHMARK(MakeScene)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseScene)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseInputScript)->Arg(58000)->Unit(benchmark::kMillisecond);

}  // namespace bench
