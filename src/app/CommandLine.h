#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace app {

struct Capture {
    long long frame = 0;  // frames count from 0
    std::string file;
};

// The options of the executable; see docs/command-line.md.
struct Options {
    std::string scene;  // a name, or a build index as digits; empty: build index 0
    bool headless = false;
    std::optional<long long> frames;
    float dt = 1.0f / 60;
    bool fixedDt = false;  // --dt given: a window's frames have that length too
    std::string inputFile;
    std::string dataDir;
    std::optional<std::uint64_t> seed;
    std::string dumpFile;
    std::vector<Capture> captures;
    std::string logFile;
    std::string platform;  // empty: android headless, desktop in a window
    bool debugColliders = false;
    std::optional<std::pair<int, int>> size;  // --size: pixels of the window or picture
    std::string adFailures = "none";          // checked by the engine
    bool listNotifications = false;
    std::optional<bool> fullscreen;  // --fullscreen / --windowed; absent: as the window was left
    bool describeComponents = false;
    bool liveReload = false;  // also headless (a window always reloads a saved scene)
    // --check: load every scene and template (or the scenes named) and stop.
    std::optional<std::vector<std::string>> check;
    std::optional<std::pair<float, float>> at;  // --at X,Y: where the hero starts
    std::string recordFile;  // --record: a window session's input, written at its end
    bool help = false;
    bool version = false;
};

// Returns the options, or one line naming what is wrong.
std::variant<Options, std::string> ParseCommandLine(const std::vector<std::string>& args);

extern const char* const kUsage;

// The game's version, as the build gives it (CMake's project version).
extern const char* const kVersion;

}  // namespace app
