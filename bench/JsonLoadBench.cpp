// Reading large data files: a scene of 1, 4 and 16 MB and an input script of 58,000
// events, parsed and checked as the game reads them, and a scene of 1 and 4 MB made
// into objects. The time per megabyte stays the same as the files grow.
#include "LoadMemory.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchSupport.h"
#include "platform/core/Scene.h"
#include "platform/data/BuildSettingsFile.h"
#include "platform/data/Json.h"
#include "platform/data/SceneFileLoader.h"
#include "platform/input/InputScript.h"

namespace bench {

namespace {

// A scene of crates and coins, just under `megabytes` MB of text (16 MB is the most a
// data file may be).
std::string LargeScene(int megabytes) {
    std::string text = "{\"objects\": [\n";
    const std::size_t target = static_cast<std::size_t>(megabytes) << 20;
    // Each crate's text is well under 512 bytes, so stopping that far short of the target leaves
    // room for one more crate and the closing brackets, and the text never passes the limit.
    for (int i = 0; text.size() + 512 < target; ++i) {
        if (i > 0) text += ",\n";
        // Crates lie in rows of 1000, so no two share a position: crate 1234 is at [234.5, 1]. The
        // quotes inside the child's name are escaped in the JSON, so the parser also meets escapes
        // in every object.
        text += "  {\"name\": \"Crate" + std::to_string(i) +
                "\", \"tag\": \"Ground\", \"position\": [" + std::to_string(i % 1000) + ".5, " +
                std::to_string(i / 1000) +
                "], \"components\": {\"Rigidbody2D\": {\"mass\": 2, \"gravityScale\": 1}, "
                "\"BoxCollider2D\": {\"size\": [1, 1], \"friction\": 0.4}}, "
                "\"children\": [{\"name\": \"Label \\\"x\\\"\", \"position\": [0, 0.75]}]}";
    }
    return text + "\n]}\n";
}

// An input script with an event on every second frame, even events releasing Jump and odd ones
// pressing it. It opens with a release at frame 0, and 58,000 events end with a press at frame
// 115,998.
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
        // Declared inside the loop so that each round parses into an empty value; freeing the
        // parsed tree is therefore timed too.
        nlohmann::json scene;
        std::string error = platform::ParseJson(text, "Large.json", scene);
        if (!error.empty()) Fail(error);
        benchmark::DoNotOptimize(scene);
    }
    // Gives a rate in bytes per second, which can be compared directly between the file sizes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}

void ParseInputScript(benchmark::State& state) {
    const std::string text = LongInputScript(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto script = platform::InputScript::FromString(text, "input.json");
        // The result holds either the script or an error text, so finding a string in it means the
        // parse failed.
        if (auto* error = std::get_if<std::string>(&script)) Fail(*error);
        benchmark::DoNotOptimize(script);
    }
}

// Making the objects of a parsed scene (the one before it going), bodies and all.
void MakeScene(benchmark::State& state) {
    TempFolder data;
    auto engine = MakeEngine(data.Path());
    nlohmann::json scene;
    // Parsed once before the loop, so the text's parsing stays out of the measured time.
    if (std::string error =
            platform::ParseJson(LargeScene(static_cast<int>(state.range(0))), "Large.json", scene);
        !error.empty())
        Fail(error);
    // Must be read before the next statement moves the scene away. It counts the top-level crates
    // only, not the child each one carries.
    const auto objects = static_cast<int64_t>(scene["objects"].size());
    engine->Loader().RegisterScene("Large", std::move(scene));
    for (auto _ : state) {
        std::string error = engine->GetScene().LoadSceneNow("Large");
        if (!error.empty()) Fail(error);
    }
    state.counters["objects"] = static_cast<double>(objects);
}

}  // namespace

namespace {

// Reads one field of the process's status in kB. The key includes its colon: for "VmRSS:" the
// number is parsed from offset 7, past the separator, and atol skips padding and stops before the
// unit. Gives -1 when no line starts with the key.
long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, length, key) == 0) return std::atol(line.c_str() + length + 1);
    return -1;
}

// Runs this program again as "--load-memory SCENE", with the assets folder given.
bool LoadInChild(const std::string& scene, const std::string& assets, long& gainKb, long& heldKb) {
    char exe[4096];
    // readlink adds no terminating zero, so one byte is kept free for the one written below.
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) return false;
    exe[length] = 0;
    const std::string command =
        "VARNOK_ASSETS='" + assets + "' '" + exe + "' --load-memory " + scene;
    FILE* child = popen(command.c_str(), "r");
    if (!child) return false;
    // The output has to be read before pclose, which closes the pipe, waits for the child and
    // gives its exit status.
    const int read = std::fscanf(child, "%ld %ld", &gainKb, &heldKb);
    const int status = pclose(child);
    // Both numbers and a normal exit with code 0 are needed; a child that printed but then failed
    // counts as not having reported.
    return read == 2 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int LoadMemoryChild(const std::string& scene) {
    TempFolder data;
    auto engine = MakeEngine(data.Path());
    // The high-water mark starts again from what the process holds now.
    malloc_trim(0);
    // Taken after the trim: free heap pages still resident would be counted here, and the load
    // could reuse them without showing any gain.
    const long before = StatusKb("VmRSS:");
    if (std::FILE* reset = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", reset);
        std::fclose(reset);
    }
    // Catches a reset that could not be opened or had no effect, since the peak would then still
    // include the engine's start-up. 1024 kB of slack allows for small growth since the first
    // reading.
    if (StatusKb("VmHWM:") > before + 1024) Fail("the peak of resident memory cannot be reset");
    const std::string error = engine->GetScene().LoadSceneNow(scene);
    if (!error.empty()) Fail(error);
    // The engine is still alive here, so the second number includes the loaded scene's objects.
    // The parent scans the two numbers in this order.
    std::printf("%ld %ld\n", StatusKb("VmHWM:") - before, StatusKb("VmRSS:") - before);
    return 0;
}

std::vector<LoadMemory> MeasureLoadMemory() {
    // An assets folder of the shipped assets with the large scenes beside the shipped ones.
    namespace fs = std::filesystem;
    // Made absolute because a relative symlink target would be resolved from the link's own
    // folder.
    const fs::path shipped = fs::absolute(platform::FindAssetsRoot());
    TempFolder assets;
    const fs::path root(assets.Path());
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "scenes")
            fs::create_symlink(entry.path(), root / entry.path().filename());
    // A real folder rather than a link, so the large scenes are written into the temporary one and
    // not among the shipped assets.
    fs::create_directory(root / "scenes");
    for (const auto& entry : fs::directory_iterator(shipped / "scenes"))
        fs::create_symlink(entry.path(), root / "scenes" / entry.path().filename());
    std::vector<LoadMemory> rows;
    for (int megabytes : {1, 4, 16}) {
        // Just under the size: the largest file a scene may be is 16 MB.
        const std::string name = "Large" + std::to_string(megabytes);
        const std::string text = LargeScene(megabytes);
        // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
        // closed before a child opens it.
        std::ofstream(root / "scenes" / (name + ".json"), std::ios::binary) << text;
        rows.push_back({name, text.size() / 1048576.0});
    }
    for (const char* level : {"RezirEderi-Level-1", "RezirEderi-Level-10"})
        rows.push_back({level, fs::file_size(shipped / "scenes" / (std::string(level) + ".json")) /
                                   1048576.0});
    // Each scene gets a process of its own, so memory left by one load cannot hide the gain of the
    // next. The gain is set back to -1 on failure because the scan may already have stored a
    // number in it.
    for (LoadMemory& row : rows)
        if (!LoadInChild(row.what, assets.Path(), row.gainKb, row.heldKb)) row.gainKb = -1;
    return rows;
}

void PrintLoadMemory(const std::vector<LoadMemory>& rows) {
    std::printf(
        "\nPeak memory of a scene's load from its file (a child process: resident memory gained "
        "from just\nbefore the load to its highest point during it, and what the made scene "
        "holds)\n");
    std::printf("  %-22s %10s %14s %14s %12s\n", "scene", "file MB", "peak gain MB",
                "held after MB", "peak / held");
    for (const LoadMemory& row : rows) {
        if (row.gainKb < 0) {
            std::printf("  %-22s %10.2f   the child process did not report\n", row.what.c_str(),
                        row.textMb);
            continue;
        }
        // A gain of 30720 kB with 10240 kB held prints 30.0, 10.0 and 3.00x. The ratio prints as 0
        // when nothing was held, which avoids dividing by zero.
        std::printf("  %-22s %10.2f %14.1f %14.1f %11.2fx\n", row.what.c_str(), row.textMb,
                    row.gainKb / 1024.0, row.heldKb / 1024.0,
                    row.heldKb > 0 ? double(row.gainKb) / double(row.heldKb) : 0.0);
    }
}

// Each Arg is what state.range(0) returns: megabytes of scene text for the first two benchmarks, a
// number of events for the third.
BENCHMARK(MakeScene)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseScene)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseInputScript)->Arg(58000)->Unit(benchmark::kMillisecond);

}  // namespace bench
