#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/BuildSettingsFile.h"
#include "platform/store/SqliteStore.h"
#include "progress/BuildLevels.h"
#include "progress/keys.h"
#include "support/GameRun.h"
#include "support/Harness.h"
#include "support/LevelGround.h"
#include "support/TempDir.h"

using namespace platform;
using testing_support::Harness;
using testing_support::RunGame;

// The difficulty of each hand-built level, measured from its scene and its plays:
// how long it runs, its gaps, its enemies by kind, the hearts and ammunition on the
// way, its coins, how long its scripted play (tests/data/level<n>_play.json) takes
// and whether a naive play (tests/data/naive_play.json: hold right, jump every 80
// frames, fire every 15) gets through. docs/levels.md keeps the table under
// "Levels and difficulty"; the test fails, printing the table, when they differ.
// Each level also keeps a lantern past its middle.

namespace {

constexpr int kNaiveFrames = 7200;  // two minutes

const char* kHeader =
    "| Level | Name | Length | Gaps (widest) | Enemies | Hearts | Ammunition | Coins | "
    "Scripted play | Naive play |\n"
    "|---|---|---|---|---|---|---|---|---|---|\n";

nlohmann::json ReadJson(const std::string& path) {
    testing_support::TempDir scratch;
    return nlohmann::json::parse(scratch.ReadFile(path));
}

// What a player calls each enemy template (a shooter by its shot).
std::string EnemyKind(const nlohmann::json& o) {
    const std::string kind = o.value("template", "");
    if (kind == "Shooter") {
        std::string shot = "EnemyBullet";
        if (o.contains("components") && o["components"].contains("AIPatrol"))
            shot = o["components"]["AIPatrol"].value("bullet", shot);
        if (shot == "Missile") return "missile shooter";
        if (shot == "HomingMissile") return "homing shooter";
        return "shooter";
    }
    static const std::map<std::string, std::string> names = {{"Goblin", "goblin"},
                                                             {"Zombie", "zombie"},
                                                             {"Walker", "walker"},
                                                             {"LedgeWalker", "ledge walker"},
                                                             {"TheBoss", "ogre"}};
    auto found = names.find(kind);
    return found == names.end() ? kind : found->second;
}

struct Counts {
    std::map<std::string, int> enemies;
    int hearts = 0, ammunition = 0, coins = 0;
    float exitX = 0;
    bool exit = false;
    std::vector<float> lanterns;
};

// Walks the scene file's objects and their children (positions add up).
void Count(const nlohmann::json& objects, float parentX, const std::set<std::string>& enemies,
           Counts& counts) {
    for (const auto& o : objects) {
        float x = parentX;
        if (o.contains("position")) x += o["position"][0].get<float>();
        const std::string kind = o.value("template", "");
        if (enemies.count(kind)) ++counts.enemies[EnemyKind(o)];
        if (kind == "Heart" || kind == "HealthPotion") ++counts.hearts;
        if (kind == "AmmoPickup") ++counts.ammunition;
        if (kind == "Coin" || kind == "BossCoin") ++counts.coins;
        if (kind == "Checkpoint") counts.lanterns.push_back(x);
        if (kind == "LevelExit") {
            counts.exit = true;
            counts.exitX = x;
        }
        if (o.contains("children")) Count(o["children"], x, enemies, counts);
    }
}

// The templates whose root is tagged "Enemy".
std::set<std::string> EnemyTemplates() {
    std::set<std::string> found;
    for (const auto& entry :
         std::filesystem::directory_iterator(VARNOK_SOURCE_DIR "/assets/templates")) {
        if (entry.path().extension() != ".json") continue;
        if (ReadJson(entry.path().string()).value("tag", "") == "Enemy")
            found.insert(entry.path().stem().string());
    }
    return found;
}

// Plays the level with this input; the seconds its level-complete panel showed,
// or a negative number when it did not finish.
float Play(const std::string& scene, const std::string& input, int frames) {
    testing_support::TempDir data;
    EXPECT_EQ(RunGame("--headless --frames " + std::to_string(frames) + " --scene " + scene +
                      " --input " + input + " --data-dir " + data.path.string()),
              0);
    Log log;
    SqliteStore store(data.path.string(), log);
    const std::string best = varnok::keys::BestTime(scene);
    return store.HasKey(best) ? store.GetFloat(best, 0) : -1;
}

struct Row {
    int number = 0;
    std::string scene, line;
    float naive = -1;
};

std::vector<Row> MeasureLevels() {
    BuildSettings build;
    EXPECT_EQ(LoadBuildSettings(FindAssetsRoot(), build), "");
    const std::set<std::string> enemies = EnemyTemplates();
    std::vector<Row> rows;
    for (int index = varnok::kFirstLevelIndex; index <= varnok::LastLevelIndex(build); ++index) {
        Row row;
        row.scene = build.scenes[index];
        row.number = index - varnok::kFirstLevelIndex + 1;
        SCOPED_TRACE(row.scene);
        Harness h;
        // The level's document as the loader makes it (a scene file, or a Tiled map's).
        std::string error;
        const nlohmann::json* document = h.engine->Loader().SceneDocument(row.scene, error);
        EXPECT_NE(document, nullptr) << error;
        if (!document) continue;
        Counts counts;
        Count((*document)["objects"], 0, enemies, counts);
        if (!counts.exit) continue;  // an endless level has no end to measure to

        h.LoadShipped(row.scene);
        h.RunFrames(2);
        SceneObject* hero = h.scene->FindWithTag("Player");
        EXPECT_NE(hero, nullptr);
        if (!hero) continue;
        const float start = hero->GetTransform().Position().x;
        EXPECT_TRUE(std::any_of(counts.lanterns.begin(), counts.lanterns.end(), [&](float x) {
            return x > (start + counts.exitX) / 2;
        })) << "a lantern past the middle";
        std::set<int> solid;
        testing_support::ForEachSolidCell(*h.scene, [&](Vec2 corner, float size) {
            solid.insert(int(std::lround(corner.x / size)));
        });
        int gaps = 0, widest = 0;
        for (int cell = int(std::ceil(start)); cell < int(counts.exitX); ++cell) {
            if (solid.count(cell) || !solid.count(cell - 1)) continue;
            int end = cell;
            while (!solid.count(end) && end < cell + 1000) ++end;
            ++gaps;
            widest = std::max(widest, end - cell);
        }

        const std::string play = std::string(VARNOK_SOURCE_DIR "/tests/data/level") +
                                 std::to_string(row.number) + "_play.json";
        EXPECT_TRUE(std::filesystem::exists(play)) << "every level has a scripted play";
        const float scripted = Play(row.scene, play, 3 * 60 * 60);
        EXPECT_GT(scripted, 0) << "its scripted play finishes it";
        row.naive = Play(row.scene, VARNOK_SOURCE_DIR "/tests/data/naive_play.json", kNaiveFrames);

        std::ostringstream line;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f s", double(scripted));
        line << "| " << row.number << " | " << varnok::LevelName(build, index) << " | "
             << std::lround(counts.exitX - start) << " | " << gaps << " (" << widest << ") | ";
        bool first = true;
        for (const auto& [kind, n] : counts.enemies) {
            line << (first ? "" : ", ") << n << " " << kind;
            first = false;
        }
        line << " | " << counts.hearts << " | " << counts.ammunition << " | " << counts.coins
             << " | " << seconds << " | " << (row.naive > 0 ? "finishes" : "fails") << " |\n";
        row.line = line.str();
        rows.push_back(row);
    }
    return rows;
}

// The table under "## Levels and difficulty" in docs/levels.md.
std::string DocumentedTable() {
    testing_support::TempDir scratch;
    std::istringstream doc(scratch.ReadFile(VARNOK_SOURCE_DIR "/docs/levels.md"));
    std::string line, table;
    bool inSection = false;
    while (std::getline(doc, line)) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## Levels and difficulty";
        if (inSection && line.rfind("|", 0) == 0) table += line + "\n";
    }
    return table;
}

}  // namespace

TEST(LevelTable, TheDocumentedDifficultyIsMeasuredAndANaivePlayFailsFromTheThirdLevel) {
    std::vector<Row> rows = MeasureLevels();
    ASSERT_FALSE(rows.empty());
    std::string table = kHeader;
    for (const Row& row : rows) table += row.line;
    EXPECT_EQ(DocumentedTable(), table)
        << "docs/levels.md, \"Levels and difficulty\", should read:\n"
        << table;

    // Holding right and jumping and firing on a rhythm gets nowhere from the third
    // level on: each of them asks for something a rhythm cannot do.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scene);
        if (row.number >= 3) {
            EXPECT_LT(row.naive, 0) << "the naive play finished it";
        }
    }
}
