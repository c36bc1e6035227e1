#include <gtest/gtest.h>

#include "menus/PauseMenu.h"
#include "menus/WebLinks.h"
#include "platform/services/RecordingAddressOpener.h"
#include "support/Harness.h"

using namespace platform;

TEST(WebLinks, EachButtonOpensItsAddressThenLogs) {
    struct Case {
        const char* operation;
        std::string opened;  // "" when the address is refused
        const char* logLine;
    };
    const Case cases[] = {
        {"RateUs", "market://details?id=pkg.test", "Opening Playstore!"},
        {"HomePage", "https://home.test/", "Opening our webpage"},
        {"Twitter", "", "Opening our twitter page"},
        {"Youtube", "", "Opening our youtube channel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        testing_support::Harness h;
        auto& build = const_cast<BuildSettings&>(h.engine->Build());
        build.settings = {{"packageId", "pkg.test"}, {"homePage", "https://home.test/"}};
        h.Load(R"({"objects": [{"name": "Links", "components": {"WebLinks": {}}}]})");
        auto& opener = static_cast<RecordingAddressOpener&>(*h.engine->GetServices().addresses);
        h.Get<varnok::WebLinks>("Links")->Invoke(c.operation);
        if (c.opened.empty())
            EXPECT_TRUE(opener.opened.empty());
        else
            EXPECT_EQ(opener.opened, (std::vector<std::string>{c.opened}));
        EXPECT_EQ(h.log.Lines().back(), c.logLine);
    }
}

TEST(PauseMenu, EscapeTogglesThePauseAndTheOverlay) {
    testing_support::Harness h;
    h.Load(R"({"objects": [
        {"name": "Menu", "active": false}, {"name": "Coins"}, {"name": "Hearts"}, {"name": "Ammo"}, {"name": "Controls"},
        {"name": "Pause", "components": {"PauseMenu": {"pauseMenu": "/Menu", "coins": "/Coins", "hearts": "/Hearts",
                                                       "ammo": "/Ammo", "controller": "/Controls"}}}]})");
    auto press = [&](Key key) {
        h.TapKey(key);
        h.RunFrames(1);
    };
    press(Key::Escape);
    EXPECT_EQ(h.scene->TimeScale(), 0);
    EXPECT_TRUE(h.Find("Menu")->ActiveSelf());
    for (const char* part : {"Coins", "Hearts", "Ammo", "Controls"}) EXPECT_FALSE(h.Find(part)->ActiveSelf()) << part;
    press(Key::Escape);
    EXPECT_EQ(h.scene->TimeScale(), 1);
    EXPECT_FALSE(h.Find("Menu")->ActiveSelf());
    for (const char* part : {"Coins", "Hearts", "Ammo", "Controls"}) EXPECT_TRUE(h.Find(part)->ActiveSelf()) << part;
}
