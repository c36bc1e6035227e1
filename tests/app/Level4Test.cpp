#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GameRun.h"
#include "support/TempDir.h"

using testing_support::ActivePlayer;
using testing_support::DumpedObject;

namespace {

// The scripted play of the truck level, stopped after the given number of frames.
nlohmann::json PlayUntil(int frames) {
    testing_support::TempDir data;
    std::string dumpFile = (data.path / "dump.json").string();
    EXPECT_EQ(testing_support::RunGame(
                  "--headless --scene RezirEderi-Level-4 --frames " + std::to_string(frames) +
                  " --input " VARNOK_SOURCE_DIR "/tests/data/level4_play.json --data-dir " +
                  data.path.string() + " --dump " + dumpFile),
              0);
    return nlohmann::json::parse(data.ReadFile("dump.json"));
}

const nlohmann::json& Control(const nlohmann::json& dump) {
    return (*DumpedObject(dump, "GameControl"))["components"]["GameControl"];
}

float X(const nlohmann::json* o) {
    return (*o)["position"][0];
}

}  // namespace

// The play walks up to the parked truck's door, gets in, drives up to the first
// zombie and shoots it from the cab (the hero rides with the truck, so the zombie
// never reaches him), gets out at the curb the truck cannot pass and walks on.
TEST(Level4, TheHeroDrivesTheTruckAndLeavesItAtTheCurb) {
    struct Stage {
        int frame;
        bool inCar;
        bool buttonShown;
        const char* material;  // the hero's
        bool zombieShot;
    };
    const Stage stages[] = {
        {60, false, false, "Normal", false},   // running up to the truck
        {119, false, true, "Normal", false},   // at the door
        {165, true, true, "Shade", false},     // driving
        {260, true, true, "Shade", true},      // the road zombie is shot from the cab
        {1080, false, false, "Normal", true},  // out and past the curb
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.frame);
        nlohmann::json dump = PlayUntil(s.frame);
        const nlohmann::json* hero = ActivePlayer(dump);
        const nlohmann::json* truck = DumpedObject(dump, "Truck");
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(truck, nullptr);
        EXPECT_EQ(Control(dump)["inCar"], s.inCar);
        EXPECT_EQ((*DumpedObject(dump, "CarButton"))["active"], s.buttonShown);
        EXPECT_EQ((*hero)["components"]["SpriteRenderer"]["material"], s.material);
        EXPECT_EQ(DumpedObject(dump, "RoadZombie") == nullptr, s.zombieShot);
        if (s.inCar) {
            EXPECT_NEAR(X(hero) - X(truck), 1.15f, 0.01f)
                << "the hero rides in the cab, at its door";
            EXPECT_EQ(int((*hero)["components"]["HeartSystem"]["curHealth"]), 3)
                << "nothing outside reaches him";
        }
        if (s.frame == 165) {
            EXPECT_NEAR(float((*truck)["velocity"][0]), 10, 0.01f) << "full stick inside";
        }
        if (s.frame == 1080) {
            EXPECT_LT(X(truck), 95) << "left behind at the curb";
            EXPECT_GT(X(hero), 100);
        }
    }
}
