#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "support/GameRun.h"
#include "support/TempDir.h"

// From the start menu into level 1, then Home from the pause menu: the
// interstitial covers the way back, is closed with a tap once it may be, and the
// start menu goes on with its banner and the game's time running.
TEST(InterstitialSession, HomeFromTheLevelShowsAnInterstitialThatClosesIntoTheStartMenu) {
    testing_support::TempDir data;
    ASSERT_EQ(testing_support::RunGame("--headless --frames 560 --input " VARNOK_SOURCE_DIR
                                       "/tests/data/interstitial_session.json --data-dir " +
                                       data.path.string() + " --dump " +
                                       (data.path / "dump.json").string()),
              0);
    auto dump = nlohmann::json::parse(data.ReadFile("dump.json"));
    EXPECT_EQ(dump["scene"]["name"], "StartMenu");
    EXPECT_EQ(dump["timeScale"], 1.0);
    std::vector<std::string> log = dump["log"];
    auto count = [&](const std::string& line) { return std::count(log.begin(), log.end(), line); };
    EXPECT_EQ(count("Showing Ad: Interstitial_Android"), 1);
    EXPECT_EQ(count("Ovantis Ads Initialization complete."),
              2);  // each start of the menu starts the service
    EXPECT_EQ(count("Banner loaded"), 2);
    for (const std::string& line : log) EXPECT_EQ(line.find("Error"), std::string::npos) << line;
}
