#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"
#include "support/TempDir.h"

namespace {

// The scripted play of the third level, stopped after the given number of frames,
// with its dump and its data folder.
struct Play {
    testing_support::TempDir data;
    nlohmann::json dump;

    explicit Play(int frames) {
        std::string command = VARNOK_BINARY " --headless --scene RezirEderi-Level-3 --frames " +
                              std::to_string(frames) +
                              " --input " VARNOK_SOURCE_DIR
                              "/tests/data/level3_play.json --data-dir " +
                              data.path.string() + " --dump " + (data.path / "dump.json").string() +
                              " >/dev/null 2>&1";
        int raw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
        dump = nlohmann::json::parse(data.ReadFile("dump.json"));
    }
    const nlohmann::json* Hero() const {
        for (const auto& o : dump["objects"])
            if (o["tag"] == "Player" && o["active"] == true) return &o;
        return nullptr;
    }
    int Hearts() const {
        return Hero() ? int((*Hero())["components"]["HeartSystem"]["curHealth"]) : -1;
    }
    const nlohmann::json* Named(const std::string& name) const {
        for (const auto& o : dump["objects"])
            if (o["name"] == name) return &o;
        return nullptr;
    }
};

float At(const nlohmann::json& o, int axis) {
    return o["position"][axis];
}

float DistanceToHero(const Play& p, const nlohmann::json& o) {
    return std::hypot(At(o, 0) - At(*p.Hero(), 0), At(o, 1) - At(*p.Hero(), 1));
}

}  // namespace

// Run right: the first shooter stops, faces the hero and its bullet takes a heart
// before two shots beat it.
TEST(Level3, TheFirstShooterHitsTheHeroBeforeHeFallsToHim) {
    Play before(165), after(200);
    EXPECT_EQ(before.Hearts(), 3);
    ASSERT_NE(before.Named("Shooter"), nullptr);
    EXPECT_FALSE(before.Named("Shooter")->at("components")["AIPatrol"]["mustPatrol"])
        << "stopped to shoot";
    EXPECT_EQ(after.Hearts(), 2);
    EXPECT_EQ(after.Named("Shooter"), nullptr) << "shot dead";
}

// The hero stands still while each kind of missile is in flight towards him: the
// missile's heading points at him and the distance closes.
TEST(Level3, BothKindsOfMissileChaseTheHero) {
    struct Case {
        const char* missile;
        int first, second;  // two frames of the flight
    };
    for (const Case& c : {Case{"Missile", 1000, 1040}, Case{"HomingMissile", 1430, 1470}}) {
        SCOPED_TRACE(c.missile);
        Play early(c.first), late(c.second);
        const nlohmann::json* a = early.Named(c.missile);
        const nlohmann::json* b = late.Named(c.missile);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_LT(DistanceToHero(late, *b), DistanceToHero(early, *a) - 1);
        float vx = (*b)["velocity"][0], vy = (*b)["velocity"][1];
        float tx = At(*late.Hero(), 0) - At(*b, 0), ty = At(*late.Hero(), 1) - At(*b, 1);
        float cosine = (vx * tx + vy * ty) / (std::hypot(vx, vy) * std::hypot(tx, ty));
        EXPECT_GT(cosine, 0.7f) << "heading for him";
    }
}
