#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using Folders = std::vector<std::string>;

Folders Plus(Folders folders, const Folders& more) {
    folders.insert(folders.end(), more.begin(), more.end());
    return folders;
}

// What the game's subsystems build on: every folder of the engine but the one
// that wires it together (components reach the services through their scene).
const Folders kEngineForComponents = {"platform/core",    "platform/files",   "platform/data",
                                      "platform/physics", "platform/store",   "platform/input",
                                      "platform/audio",   "platform/render",  "platform/animation",
                                      "platform/ui",      "platform/services"};

// The layers: each folder of src/ and the folders (and libraries of the platform)
// its files may include besides its own, lower layers first. An arrow back up,
// or into a folder beside it, is a change of the architecture: it goes here, and
// the table stays free of cycles.
const std::map<std::string, Folders> kMayInclude = {
    // The engine: scene objects and time stand on nothing but the standard library and JSON.
    {"platform/core", {}},
    {"platform/files", {"platform/core", "SDL", "libpng"}},
    {"platform/data", {"platform/core", "platform/files"}},
    {"platform/physics", {"platform/core", "Box2D"}},
    {"platform/store", {"platform/core", "platform/files", "SQLite"}},
    {"platform/input", {"platform/core", "platform/data", "SDL"}},
    {"platform/audio", {"platform/core", "platform/files", "platform/data", "SDL"}},
    {"platform/render", {"platform/core", "platform/files", "SDL"}},
    {"platform/animation", {"platform/core", "platform/data", "platform/render"}},
    {"platform/ui", {"platform/core", "platform/data", "platform/input", "platform/render", "SDL"}},
    {"platform/services",
     {"platform/core", "platform/input", "platform/render", "platform/store", "SDL"}},
    {"platform/engine", Plus(kEngineForComponents, {"SDL"})},
    // The game: progress below the player, the player below the world that meets him, menus and
    // adverts on top.
    {"progress", kEngineForComponents},
    {"player", Plus(kEngineForComponents, {"progress"})},
    {"audio", Plus(kEngineForComponents, {"progress", "player"})},
    {"world", Plus(kEngineForComponents, {"progress", "player", "audio"})},
    {"enemies", Plus(kEngineForComponents, {"progress", "player", "audio", "world"})},
    {"camera", Plus(kEngineForComponents, {"progress", "player", "world"})},
    {"menus",
     Plus(kEngineForComponents, {"progress", "player", "audio", "world", "enemies", "camera"})},
    {"ads",
     Plus(kEngineForComponents, {"progress", "player", "audio", "world", "enemies", "camera"})},
    // The executable: everything.
    {"app", Plus(kEngineForComponents, {"platform/engine", "progress", "player", "audio", "world",
                                        "enemies", "camera", "menus", "ads"})},
};

// The folder a path below src/ (or a quoted include) belongs to: "platform/render"
// for "platform/render/Sprite.h", "player" for "player/Bullet.h".
std::string FolderOf(const std::string& path) {
    size_t first = path.find('/');
    if (first == std::string::npos) return "";
    if (path.compare(0, first, "platform") != 0) return path.substr(0, first);
    size_t second = path.find('/', first + 1);
    return second == std::string::npos ? "platform" : path.substr(0, second);
}

// The library of the platform an angle include names; "" for the standard library,
// the system's headers and JSON, which every folder may use.
std::string LibraryOf(const std::string& header) {
    if (header.rfind("SDL", 0) == 0) return "SDL";
    if (header.rfind("box2d", 0) == 0) return "Box2D";
    if (header.rfind("sqlite", 0) == 0) return "SQLite";
    if (header.rfind("png", 0) == 0) return "libpng";
    return "";
}

// Every include of src/ that its folder's row does not allow, as "file:line: why".
std::vector<std::string> BackArrows(const fs::path& src,
                                    const std::map<std::string, Folders>& table) {
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> faults;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string file = fs::relative(entry.path(), src).generic_string();
        const std::string folder = FolderOf(file);
        auto row = table.find(folder);
        if (row == table.end()) {
            faults.push_back("src/" + file + ": its folder \"" + folder +
                             "\" has no row in the layer table");
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string header = m[2];
            std::string target = m[1] == "<" ? LibraryOf(header) : FolderOf(header);
            if (m[1] == "<" && target.empty()) continue;
            if (target.empty() || target == folder) continue;  // a header of its own folder
            const Folders& allowed = row->second;
            if (std::find(allowed.begin(), allowed.end(), target) != allowed.end()) continue;
            std::string may;
            for (const std::string& a : allowed) may += (may.empty() ? "" : ", ") + a;
            faults.push_back("src/" + file + ":" + std::to_string(number) + ": " + folder +
                             " may not include " + target + " (" + line +
                             "); it may include: " + (may.empty() ? "nothing else" : may));
        }
    }
    return faults;
}

TEST(Layering, EveryIncludeOfTheSourcesFollowsTheLayerTable) {
    const fs::path src = fs::path(VARNOK_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src));
    for (const std::string& fault : BackArrows(src, kMayInclude)) ADD_FAILURE() << fault;
}

// The cycles of a layer table, each as "a -> b -> a".
std::vector<std::string> Cycles(const std::map<std::string, Folders>& table) {
    std::vector<std::string> cycles;
    std::map<std::string, int> state;  // 1: on the current path, 2: done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& folder) {
        state[folder] = 1;
        path.push_back(folder);
        auto row = table.find(folder);
        if (row != table.end())
            for (const std::string& next : row->second) {
                if (state[next] == 1) {
                    std::string cycle;
                    for (auto it = std::find(path.begin(), path.end(), next); it != path.end();
                         ++it)
                        cycle += *it + " -> ";
                    cycles.push_back(cycle + next);
                } else if (state[next] == 0) {
                    visit(next);
                }
            }
        path.pop_back();
        state[folder] = 2;
    };
    for (const auto& row : table)
        if (state[row.first] == 0) visit(row.first);
    return cycles;
}

// The table is the architecture: an arrow added to it that closes a cycle would
// let a back-arrow through, so the table itself must stay a hierarchy.
TEST(Layering, TheLayerTableHasNoCycle) {
    for (const std::string& cycle : Cycles(kMayInclude))
        ADD_FAILURE() << "a cycle in the layer table: " << cycle;
}

// The checks themselves: a back-arrow in a small tree is reported with its file
// and line, a folder the table does not know is reported, what is allowed is not;
// a table with a cycle is caught.
TEST(Layering, ABackArrowIsReportedWithItsFileAndLine) {
    testing_support::TempDir root;
    root.WriteFile("platform/core/Scene.h",
                   "#pragma once\n#include <vector>\n#include <nlohmann/json_fwd.hpp>\n");
    root.WriteFile("platform/render/Sprite.h",
                   "#include \"platform/core/Scene.h\"\n#include <SDL.h>\n");
    root.WriteFile(
        "platform/core/Bad.cpp",
        "#include \"platform/core/Scene.h\"\n\n  #include \"platform/render/Sprite.h\"\n");
    root.WriteFile("platform/core/Worse.cpp", "#include <box2d/box2d.h>\n");
    root.WriteFile("stray/Thing.cpp", "#include <vector>\n");
    const std::map<std::string, Folders> table = {{"platform/core", {}},
                                                  {"platform/render", {"platform/core", "SDL"}}};
    std::vector<std::string> faults = BackArrows(root.path, table);
    std::sort(faults.begin(), faults.end());
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_EQ(faults[0].rfind(
                  "src/platform/core/Bad.cpp:3: platform/core may not include platform/render", 0),
              0u)
        << faults[0];
    EXPECT_EQ(
        faults[1].rfind("src/platform/core/Worse.cpp:1: platform/core may not include Box2D", 0),
        0u)
        << faults[1];
    EXPECT_EQ(faults[2], "src/stray/Thing.cpp: its folder \"stray\" has no row in the layer table");

    const std::map<std::string, Folders> cycled = {
        {"platform/core", {}},
        {"platform/data", {"platform/core", "platform/physics"}},
        {"platform/physics", {"platform/core", "platform/render"}},
        {"platform/render", {"platform/data"}}};
    EXPECT_EQ(Cycles(cycled),
              std::vector<std::string>{
                  "platform/data -> platform/physics -> platform/render -> platform/data"});
}

}  // namespace
