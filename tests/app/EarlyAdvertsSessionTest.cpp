#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GameRun.h"
#include "support/TempDir.h"

using testing_support::DumpedObject;
using testing_support::RunGame;

namespace {

int Lines(const nlohmann::json& log, const std::string& line) {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

}  // namespace

// The start menu starts the advert service, which takes half a second; a player
// who leaves the menu before that still gets the adverts the next scene asks for,
// each answered once, on the platform's placements.
TEST(EarlyAdvertsSession, AdvertsAskedForBeforeTheServiceHasStartedAreAnsweredOnce) {
    struct Case {
        const char* name;
        const char* platform;
        const char* script;
        const char* line;    // the answer, logged exactly once
        const char* button;  // a button the answer makes usable, or null
        const char* scene;
    } cases[] = {
        {"shop at frame 5", "android",
         R"({"events": [{"frame": 5, "click": "Canvas/Menu/ShopButton"}]})",
         "Ad Loaded: Rewarded_Android", "WatchAnAdButton", "Shop"},
        {"shop at frame 5 on an iPhone", "iphone",
         R"({"events": [{"frame": 5, "click": "Canvas/Menu/ShopButton"}]})",
         "Ad Loaded: Rewarded_iOS", "WatchAnAdButton", "Shop"},
        // The level opens at frame 35, after the loading screen's least time.
        {"play at frame 5, then pause", "android",
         R"({"events": [{"frame": 5, "click": "Canvas/Menu/Play"}, {"frame": 60, "keys_down": ["escape"]},
                        {"frame": 61, "keys_up": ["escape"]}]})",
         "Banner loaded", nullptr, "RezirEderi-Level-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir data;
        data.WriteFile("script.json", c.script);
        ASSERT_EQ(RunGame(std::string("--headless --frames 400 --platform ") + c.platform +
                          " --input " + (data.path / "script.json").string() + " --data-dir " +
                          data.path.string() + " --dump " + (data.path / "dump.json").string()),
                  0);
        auto dump = nlohmann::json::parse(data.ReadFile("dump.json"));
        EXPECT_EQ(dump["scene"]["name"], c.scene);
        EXPECT_EQ(Lines(dump["log"], c.line), 1) << dump["log"].dump();
        if (!c.button) continue;
        const nlohmann::json* button = DumpedObject(dump, c.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->at("components").at("Button").at("interactable"), true);
    }
}
