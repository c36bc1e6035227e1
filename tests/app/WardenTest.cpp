#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/GameRun.h"
#include "support/TempDir.h"

using testing_support::ActivePlayer;
using testing_support::DumpedObject;

namespace {

// The scripted play of the warden's hall, stopped after the given number of frames.
nlohmann::json PlayUntil(int frames) {
    testing_support::TempDir data;
    EXPECT_EQ(testing_support::RunGame(
                  "--headless --scene RezirEderi-Level-10 --frames " + std::to_string(frames) +
                  " --input " VARNOK_SOURCE_DIR "/tests/data/level10_play.json --data-dir " +
                  data.path.string() + " --dump " + (data.path / "dump.json").string()),
              0);
    return nlohmann::json::parse(data.ReadFile("dump.json"));
}

int RocketsInFlight(const nlohmann::json& dump) {
    int rockets = 0;
    for (const auto& o : dump["objects"]) rockets += o["name"] == "HomingMissile";
    return rockets;
}

}  // namespace

// The warden paces his hall while the hero is far; once he comes near, the warden
// stands, faces him and fires homing rockets, and his health bar shows. The way out
// stays hidden through the fight and shows once he is beaten, when his bar goes; in
// the moments before he is removed he neither fires again nor falls out of the level.
TEST(WardensHall, TheWardenStandsToFireRocketsAndTheWayOutShowsOnceHeIsBeaten) {
    struct Stage {
        int frame;
        bool wardenThere;
        bool beaten;
        bool standing;  // stopped to shoot
        bool barShown;
        bool rockets;
        bool wayOut;
    };
    const Stage stages[] = {
        {1000, true, false, false, false, false, false},  // on the way in: he paces
        {1450, true, false, true, true, true, false},     // the fight
        {1650, true, true, false, false, true, true},     // beaten, his last rocket in flight
        {1700, false, true, false, false, false, true},   // removed
    };
    const int rocketsAtTheBlow = RocketsInFlight(PlayUntil(1590));
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.frame);
        nlohmann::json dump = PlayUntil(s.frame);
        ASSERT_NE(ActivePlayer(dump), nullptr);
        const nlohmann::json* warden = DumpedObject(dump, "Warden");
        ASSERT_EQ(warden != nullptr, s.wardenThere);
        if (warden) {
            EXPECT_EQ((*warden)["components"]["Boss_Health_Script"]["isActive"], !s.beaten);
            EXPECT_NEAR(float((*warden)["position"][1]), 0.0f, 0.1f) << "on the hall's floor";
        }
        if (warden && !s.beaten) {
            const auto& patrol = (*warden)["components"]["AIPatrol"];
            EXPECT_EQ(patrol["mustPatrol"] == false, s.standing);
            const nlohmann::json* bar = DumpedObject(dump, "Warden/HealthBar");
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ((*bar)["active"], s.barShown);
            if (s.standing) {
                float heroX = (*ActivePlayer(dump))["position"][0];
                EXPECT_GT(float((*warden)["scale"][0]) * (heroX - float((*warden)["position"][0])),
                          0.0f)
                    << "facing the hero";
            }
        }
        EXPECT_EQ(RocketsInFlight(dump) > 0, s.rockets);
        if (s.beaten) {
            EXPECT_LE(RocketsInFlight(dump), rocketsAtTheBlow) << "none fired since";
        }
        const nlohmann::json* exit = DumpedObject(dump, "WardenExit");
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ((*exit)["active"], s.wayOut);
    }
}
