#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace bench {

// A folder under the system's temporary folder, removed with everything in it
// when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A headless engine on the shipped build (assets/build.json) whose settings
// store lives in dataDir; aborts the run with the reason when it cannot start.
std::unique_ptr<platform::Engine> MakeEngine(const std::string& dataDir);
// MakeEngine, then the scene started and run for warmUpFrames frames, so that it
// has settled; aborts the run when the scene does not load.
std::unique_ptr<platform::Engine> StartedEngine(const TempFolder& data, const std::string& scene,
                                                int warmUpFrames = 300);
// The scenes of the shipped build, in build order.
const std::vector<std::string>& ShippedScenes();
// Stops the run with a message (a benchmark that cannot set up measures nothing).
[[noreturn]] void Fail(const std::string& why);

constexpr float kFrameSeconds = 1.0f / 60;  // a frame on a 60 Hz display

}  // namespace bench

namespace bench {
// Benchmarks that depend on the shipped build, registered by main before the run.
void RegisterSceneBenchmarks();
// Destroying a share of a large scene, cloning the shipped bullet.
void RegisterLifecycleBenchmarks();
// Drawing each shipped scene against the same calls made bare.
void RegisterDrawBenchmarks();
// Process start to the first frame, against a bare SDL program.
void RegisterStartUpBenchmarks();
// A frame of the endless level after 10 and after 10,000 parts.
void RegisterEndlessBenchmarks();
}  // namespace bench
