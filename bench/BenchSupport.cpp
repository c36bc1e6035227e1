/*
 * Sets up what the benchmarks share: a throwaway data folder, a headless engine on it, a scene run
 * until it has settled, and the list of shipped scenes. Setup errors go to Fail, which ends the
 * process, so callers get a working object or do not get control back. The folder must outlive the
 * engine that keeps its data there, so declare it first.
 */
#include "BenchSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/data/BuildSettingsFile.h"

namespace bench {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varnok-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place with a unique ending, so pattern holds the real path
    // afterwards.
    if (!mkdtemp(pattern.data())) Fail("cannot make a temporary folder from " + pattern);
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void Fail(const std::string& why) {
    std::fprintf(stderr, "varnok_bench: %s\n", why.c_str());
    std::exit(1);
}

std::unique_ptr<platform::Engine> MakeEngine(const std::string& dataDir) {
    platform::EngineOptions options;
    options.headless = true;
    options.dataDir = dataDir;
    auto made = platform::Engine::Create(options);
    // Create returns either the engine or a string with the reason it failed.
    if (auto* error = std::get_if<std::string>(&made)) Fail("the engine did not start: " + *error);
    return std::move(std::get<std::unique_ptr<platform::Engine>>(made));
}

std::unique_ptr<platform::Engine> StartedEngine(const TempFolder& data, const std::string& scene,
                                                int warmUpFrames) {
    auto engine = MakeEngine(data.Path());
    std::string error = engine->StartScene(scene);
    if (!error.empty()) Fail("scene " + scene + " did not load: " + error);
    // Fixed steps, not clock time: 300 frames are 5 seconds of play.
    for (int i = 0; i < warmUpFrames; ++i) engine->Frame(kFrameSeconds);
    return engine;
}

const std::vector<std::string>& ShippedScenes() {
    // The build is read on the first call and kept, so returned references stay good.
    static const std::vector<std::string> scenes = [] {
        platform::BuildSettings build;
        std::string error = platform::LoadBuildSettings(platform::FindAssetsRoot(), build);
        if (!error.empty()) Fail("cannot read the build: " + error);
        return build.scenes;
    }();
    return scenes;
}

}  // namespace bench
