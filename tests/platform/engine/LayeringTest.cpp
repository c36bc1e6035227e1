#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

// The engine's core (scene objects, components, ticks, time, sequences) stands on
// nothing but the standard library and JSON: no SDL, no Box2D, no SQLite, no other
// folder of the engine. Everything is wired together in platform/engine.
TEST(Layering, TheCoreIncludesNoServiceAndNoLibraryOfThePlatform) {
    namespace fs = std::filesystem;
    const std::regex include(R"(#include\s*[<"]([^>"]+)[>"])");
    int files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(VARNOK_SOURCE_DIR) / "src/platform/core")) {
        std::ifstream in(entry.path());
        ++files;
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            std::string header = m[1];
            bool ownFolder = header.rfind("platform/core/", 0) == 0;
            bool otherPlatformFolder = !ownFolder && header.rfind("platform/", 0) == 0;
            bool library = header.rfind("SDL", 0) == 0 || header.rfind("box2d", 0) == 0 ||
                           header.rfind("sqlite", 0) == 0;
            EXPECT_FALSE(otherPlatformFolder || library) << entry.path().filename().string() << ": " << line;
        }
    }
    EXPECT_GT(files, 0);
}
