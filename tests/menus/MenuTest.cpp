#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "menus/PauseMenu.h"
#include "menus/StartMenu.h"
#include "menus/WebLinks.h"
#include "platform/data/Json.h"
#include "platform/data/SceneFileLoader.h"
#include "platform/services/RecordingAddressOpener.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerFixture.h"
#include "progress/keys.h"
#include "support/Harness.h"

using namespace platform;

namespace {

// A level: the player's movement (which resumes time when a level starts), the
// HUD with the pause menu, its five overlay parts, the pause button, the menu's
// buttons and the loading picture.
const char* kLevel = R"({"objects": [
    {"name": "Player", "components": {"PlayerMovement": {}}},
    {"name": "HUD", "components": {"UiRect": {}, "PauseMenu": {"pauseMenu": "/HUD/PauseMenu", "coins": "/HUD/Coins",
        "hearts": "/HUD/Hearts", "ammo": "/HUD/Ammo", "loadingScreen": "/HUD/Loading", "controller": "/HUD/Controls",
        "screenShots": "/HUD/Shots"}},
     "children": [
        {"name": "Coins", "components": {"UiRect": {}}}, {"name": "Hearts", "components": {"UiRect": {}}},
        {"name": "Ammo", "components": {"UiRect": {}}}, {"name": "Controls", "components": {"UiRect": {}}},
        {"name": "Shots", "components": {"UiRect": {}}},
        {"name": "PauseButton", "components": {"UiRect": {}, "Button": {"onClick": [{"target": "/HUD", "operation": "pauseButton"}]}}},
        {"name": "PauseMenu", "active": false, "components": {"UiRect": {}}, "children": [
            {"name": "Resume", "components": {"UiRect": {}, "Button": {"onClick": [{"target": "/HUD", "operation": "resume"}]}}},
            {"name": "Unpause", "components": {"UiRect": {}, "Button": {"onClick": [{"target": "/HUD", "operation": "unpause"}]}}},
            {"name": "Restart", "components": {"UiRect": {}, "Button": {"onClick": [{"target": "/HUD", "operation": "restart"}]}}},
            {"name": "Home", "components": {"UiRect": {}, "Button": {"onClick": [{"target": "/HUD", "operation": "home"}]}}}]},
        {"name": "Loading", "active": false, "components": {"UiRect": {}}}]}]})";

const char* kStartMenu = R"({"objects": [
    {"name": "Menu", "components": {"UiRect": {}, "StartMenu": {"loadingScreen": "/Menu/Loading"}}, "children": [
        {"name": "Play", "components": {"UiRect": {}, "Button": {"onClick": [{"target": "/Menu", "operation": "Play"}]}}},
        {"name": "Loading", "active": false, "components": {"UiRect": {}}}]}]})";

// A game of the two scenes, in a build that knows them.
struct MenuGame {
    testing_support::Harness h;

    explicit MenuGame(const char* first = "RezirEderi-Level-1") {
        auto& build = const_cast<BuildSettings&>(h.engine->Build());
        build.scenes = {"StartMenu", "Sample", "RezirEderi-Level-1"};
        Register("StartMenu", kStartMenu);
        Register("RezirEderi-Level-1", kLevel);
        EXPECT_EQ(h.scene->LoadSceneNow(first), "");
        h.RunFrames(1);
    }
    void Register(const std::string& name, const char* json) {
        nlohmann::json desc;
        ASSERT_EQ(ParseJson(json, name + ".json", desc), "");
        h.engine->Loader().RegisterScene(name, std::move(desc));
    }
    bool Active(const std::string& path) const {
        SceneObject* o = h.Find(path);
        return o && o->ActiveSelf();
    }
};

// What a player sees of the pause: the time scale, the menu, the cursor, the
// overlay (all five parts shown, all hidden, or mixed), the loading picture.
struct Seen {
    std::string scene;
    float timeScale;
    bool menu, cursor;
    const char* overlay;
    bool loading;
    bool freshLevel;  // the level's objects were made again since the case began
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << s.scene << " time " << s.timeScale << (s.menu ? " menu" : " no menu")
               << (s.cursor ? " cursor" : " no cursor") << " overlay " << s.overlay
               << (s.loading ? " loading" : "") << (s.freshLevel ? " fresh" : "");
}

Seen Look(MenuGame& g, const ObjectRef& firstPlayer) {
    int shown = 0;
    for (const char* part : {"HUD/Coins", "HUD/Hearts", "HUD/Ammo", "HUD/Controls", "HUD/Shots"})
        shown += g.Active(part);
    return {g.h.scene->ActiveSceneName(),
            g.h.scene->TimeScale(),
            g.Active("HUD/PauseMenu"),
            g.h.engine->GetServices().ui->CursorVisible(),
            shown == 5   ? "shown"
            : shown == 0 ? "hidden"
                         : "mixed",
            g.Active("HUD/Loading") || g.Active("Menu/Loading"),
            !firstPlayer && g.h.Find("Player") != nullptr};
}

const char* kLevelName = "RezirEderi-Level-1";
const Seen kPlaying{kLevelName, 1, false, false, "shown", false, false};
const Seen kPaused{kLevelName, 0, true, true, "hidden", false, false};

}  // namespace

// The pause menu driven by keys and clicks, frame by frame through the input
// script: each step is one frame's events and what is seen after that frame.
TEST(PauseMenu, KeysAndButtonsPauseResumeReloadAndGoHome) {
    struct Step {
        const char* events;
        Seen seen;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    Seen reloadedPaused{kLevelName, 0, false, true, "shown", false, true};
    Seen reloadedRunning{kLevelName, 1, false, true, "shown", false, true};
    const Case cases[] = {
        {"Escape pauses as the button does and the next Escape resumes as resume does",
         {{R"({"keys_down": ["escape"], "keys_up": ["escape"]})", kPaused},
          {R"({"keys_down": ["escape"], "keys_up": ["escape"]})", kPlaying}}},
        {"the pause button and resume",
         {{R"({"click": "HUD/PauseButton"})", kPaused},
          {R"({"click": "HUD/PauseMenu/Resume"})", kPlaying}}},
        {"unpause resumes time but leaves the overlay hidden and the cursor visible",
         {{R"({"click": "HUD/PauseButton"})", kPaused},
          {R"({"click": "HUD/PauseMenu/Unpause"})",
           {kLevelName, 1, false, true, "hidden", false, false}}}},
        {"Escape and R in one frame: the pause toggles, then the level reloads",
         {{R"({"keys_down": ["escape", "r"], "keys_up": ["escape", "r"]})", reloadedPaused},
          {"{}", reloadedRunning}}},
        {"R while paused reloads without touching time; the level's start resumes it",
         {{R"({"keys_down": ["escape"], "keys_up": ["escape"]})", kPaused},
          {R"({"keys_down": ["r"], "keys_up": ["r"]})", reloadedPaused},
          {"{}", reloadedRunning}}},
        {"restart shows the loading picture, reloads and resumes",
         {{R"({"click": "HUD/PauseButton"})", kPaused},
          {R"({"click": "HUD/PauseMenu/Restart"})",
           {kLevelName, 1, false, true, "shown", false, true}}}},
        {"home while paused keeps time stopped until the start menu is up",
         {{R"({"click": "HUD/PauseButton"})", kPaused},
          {R"({"click": "HUD/PauseMenu/Home"})",
           {kLevelName, 0, true, true, "hidden", true, false}},
          {"{}", {"StartMenu", 1, false, true, "hidden", false, false}}}},
        {"losing the window's focus in play pauses as the button does",
         {{R"({"focus_lost": true})", kPaused}, {R"({"focus_lost": true})", kPaused}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuGame g;
        g.h.engine->GetServices().ui->SetCursorVisible(false);
        ObjectRef firstPlayer = g.h.Find("Player");
        for (size_t i = 0; i < c.steps.size(); ++i) {
            playertest::Script(g.h, std::string("[") + c.steps[i].events + "]");
            g.h.RunFrames(1);
            EXPECT_EQ(Look(g, firstPlayer), c.steps[i].seen) << "after step " << i;
        }
    }
}

// "home" logs the start of the load and its end; the sequence's wait counts
// frames, so it ends although time stands still.
TEST(PauseMenu, HomeLogsTheBackgroundLoad) {
    MenuGame g;
    playertest::Script(
        g.h, R"([{"click": "HUD/PauseButton"}, {"frame": 1, "click": "HUD/PauseMenu/Home"}])");
    g.h.RunFrames(4);
    EXPECT_EQ(g.h.scene->ActiveSceneName(), "StartMenu");
    EXPECT_EQ(g.h.log.Count("Starting Load..."), 1u);
    EXPECT_EQ(g.h.log.Count("Loading Complete"), 1u);
}

// A load already at 0.9 or beyond is let in by the sequence's first step, before
// any frame runs.
TEST(PauseMenu, WaitForLoadingPastNineTenthsFinishesAtOnce) {
    MenuGame g;
    auto* menu = g.h.Get<varnok::PauseMenu>("HUD");
    g.h.scene->SetTimeScale(0);
    g.h.Find("HUD/Loading")->SetActive(true);
    auto operation = std::make_shared<AsyncSceneLoad>();
    operation->progress = 0.95f;
    operation->allowSceneActivation = false;
    menu->StartSequence(menu->WaitForLoading(operation));
    EXPECT_TRUE(operation->allowSceneActivation);
    EXPECT_EQ(g.h.scene->TimeScale(), 1);
    EXPECT_FALSE(g.Active("HUD/Loading"));
    EXPECT_EQ(g.h.log.Count("Loading Complete"), 1u);
}

// Focus loss leaves stopped time alone (a game-over panel stays as it is), and
// the setting turns it off; the start menu is left alone.
TEST(PauseMenu, FocusLossPausesOnlyARunningLevelWhileTheSettingAllows) {
    {
        MenuGame g;
        g.h.scene->SetTimeScale(0);  // the game-over panel stopped time
        playertest::Script(g.h, R"([{"focus_lost": true}])");
        g.h.RunFrames(1);
        EXPECT_FALSE(g.Active("HUD/PauseMenu"));
    }
    {
        MenuGame g;
        g.h.store.SetInt(varnok::keys::PauseOnFocusLoss, 0);
        playertest::Script(g.h, R"([{"focus_lost": true}])");
        g.h.RunFrames(1);
        EXPECT_FALSE(g.Active("HUD/PauseMenu"));
        EXPECT_EQ(g.h.scene->TimeScale(), 1);
    }
    {
        MenuGame g("StartMenu");
        playertest::Script(g.h, R"([{"focus_lost": true}])");
        g.h.RunFrames(1);
        EXPECT_EQ(g.h.scene->TimeScale(), 1);
        EXPECT_EQ(g.h.scene->ActiveSceneName(), "StartMenu");
    }
}

// Play loads the first level whatever is unlocked, and resumes a time scale
// left at 0 by the scene before.
TEST(StartMenu, PlayAlwaysLoadsTheFirstLevelAndResumesTime) {
    MenuGame g("StartMenu");
    EXPECT_TRUE(g.h.engine->GetServices().ui->CursorVisible());
    g.h.store.SetInt(varnok::keys::LevelAt, 2);
    g.h.scene->SetTimeScale(0);
    playertest::Script(g.h, R"([{"click": "Menu/Play"}])");
    g.h.RunFrames(1);
    EXPECT_EQ(g.h.scene->ActiveSceneName(), "RezirEderi-Level-1");
    EXPECT_EQ(g.h.scene->TimeScale(), 1);
}

// Page opens the maker's page, a setting of its own; unset, it opens nothing.
TEST(StartMenu, PageOpensTheMakersPageWhenItIsSet) {
    for (const char* page : {"https://maker.test/", ""}) {
        SCOPED_TRACE(page);
        MenuGame g("StartMenu");
        auto& build = const_cast<BuildSettings&>(g.h.engine->Build());
        build.settings = {{"makerPage", page}, {"homePage", "https://home.test/"}};
        auto& opener = static_cast<RecordingAddressOpener&>(*g.h.engine->GetServices().addresses);
        g.h.Find("Menu")->GetComponent<varnok::StartMenu>()->Invoke("Page");
        EXPECT_EQ(opener.opened,
                  *page ? std::vector<std::string>{page} : std::vector<std::string>{});
        EXPECT_EQ(g.h.log.Count("Address refused"), 0u);
    }
}

// Each web button opens its address (from the build's settings) and then logs;
// a button without an address, or whose setting is unset, opens nothing.
TEST(WebLinks, EachButtonOpensItsAddressThenLogs) {
    struct Case {
        const char* operation;
        std::string opened;  // "" when nothing is opened
        const char* logLine;
    };
    const Case cases[] = {
        {"RateUs", "market://details?id=pkg.test", "Opening Playstore!"},
        {"HomePage", "https://home.test/", "Opening our webpage"},
        {"Twitter", "", "Opening our twitter page"},
        {"Youtube", "", "Opening our youtube channel"},
        {"Tiktok", "https://tiktok.test/@us", "Opening our tiktok channel"},
        {"Facebook", "", "Opening our Facebook"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        testing_support::Harness h;
        auto& build = const_cast<BuildSettings&>(h.engine->Build());
        build.settings = {{"packageId", "pkg.test"},
                          {"homePage", "https://home.test/"},
                          {"tiktokPage", "https://tiktok.test/@us"}};  // no Facebook page set
        h.Load(R"({"objects": [{"name": "Links", "components": {"WebLinks": {}}}]})");
        auto& opener = static_cast<RecordingAddressOpener&>(*h.engine->GetServices().addresses);
        h.Get<varnok::WebLinks>("Links")->Invoke(c.operation);
        if (c.opened.empty())
            EXPECT_TRUE(opener.opened.empty());
        else
            EXPECT_EQ(opener.opened, (std::vector<std::string>{c.opened}));
        EXPECT_EQ(h.log.Lines().back(), c.logLine);
        EXPECT_EQ(h.log.Count("Address refused"), 0u) << "an empty address is never handed on";
    }
}

// Rate us opens the store app's address on a phone and the store's web page on a
// desktop, which has no store app; a short toast tells the player where the link
// went, or that it could not be opened, and goes after its seconds.
TEST(WebLinks, RateUsFollowsThePlatformKindAndAToastTellsWhereTheLinkWent) {
    struct Case {
        const char* platform;
        bool openerStarts;
        std::string opened;
        const char* toast;
    } cases[] = {
        {"android", true, "market://details?id=pkg.test", "Opened in the store"},
        {"iphone", true, "market://details?id=pkg.test", "Opened in the store"},
        {"desktop", true, "https://store.test/pkg.test", "Opened in your browser"},
        {"desktop", false, "", "The page could not be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + (c.openerStarts ? "" : ", no opener"));
        testing_support::Harness h(testing_support::Harness::Options{.platform = c.platform});
        auto& build = const_cast<BuildSettings&>(h.engine->Build());
        build.settings = {{"packageId", "pkg.test"},
                          {"storeWebPage", "https://store.test/pkg.test"}};
        h.Load(R"({"objects": [{"name": "Links", "components": {"WebLinks": {}}},
          {"name": "Toast", "components": {"UiRect": {}, "LinkToast": {"box": "/Toast/Box", "label": "/Toast/Box/Text", "seconds": 2}},
           "children": [{"name": "Box", "components": {"UiRect": {}},
             "children": [{"name": "Text", "components": {"UiRect": {}, "Text": {}}}]}]}]})");
        h.RunFrames(1);
        EXPECT_FALSE(h.Find("Toast/Box")->ActiveSelf()) << "no toast before a link";
        auto& opener = static_cast<RecordingAddressOpener&>(*h.engine->GetServices().addresses);
        opener.startSucceeds = c.openerStarts;
        h.Get<varnok::WebLinks>("Links")->Invoke("RateUs");
        EXPECT_EQ(opener.opened, c.opened.empty() ? std::vector<std::string>{}
                                                  : std::vector<std::string>{c.opened});
        EXPECT_EQ(h.log.Lines().back(), "Opening Playstore!");
        EXPECT_TRUE(h.Find("Toast/Box")->ActiveSelf());
        EXPECT_EQ(h.Get<ui::Text>("Toast/Box/Text")->text, c.toast);
        h.RunSeconds(1.5f);
        EXPECT_TRUE(h.Find("Toast/Box")->ActiveSelf());
        h.RunSeconds(1.0f);
        EXPECT_FALSE(h.Find("Toast/Box")->ActiveSelf()) << "the toast goes after its seconds";
    }
}
namespace {

// The start menu with a loading screen that opens a scene itself: a bar whose
// fill stretches across it as the load goes on.
std::string LoaderMenu(const nlohmann::json& loader) {
    nlohmann::json scene = nlohmann::json::parse(kStartMenu);
    nlohmann::json& loading = scene["objects"][0]["children"][1];
    nlohmann::json fields = loader;
    fields["progressBar"] = "/Menu/Loading/Bar/Fill";
    loading["components"]["SceneLoader"] = fields;
    loading["children"] =
        nlohmann::json::parse(R"([{"name": "Bar", "components": {"UiRect": {"size": [400, 20]}},
        "children": [{"name": "Fill", "components": {"UiRect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "size": [0, 0]}}}]}])");
    return scene.dump();
}

float FillShare(MenuGame& g) {
    return g.h.Get<platform::ui::UiRect>("Menu/Loading/Bar/Fill")->anchorMax.x;
}

}  // namespace

// Switched on, the loading screen opens its scene in the background: the start
// menu when nothing else is authored. The scene opens once it is loaded and the
// screen has been up its least time, the bar filling meanwhile; an unknown scene
// is reported and the player stays where he is.
TEST(SceneLoader, OpensItsSceneOnceLoadedAndShownItsLeastTime) {
    struct Case {
        const char* what;
        nlohmann::json loader;
        const char* opened;  // the scene once it is over
        int framesBefore;    // frames that still show the loading screen
    };
    const Case cases[] = {
        {"unauthored: the start menu, as soon as it is loaded", nlohmann::json::object(),
         "StartMenu", 1},
        {"a level, held half a second",
         {{"scene", "RezirEderi-Level-1"}, {"minimumSeconds", 0.5}},
         "RezirEderi-Level-1",
         28},
        {"a scene the build lacks", {{"scene", "Nowhere"}}, "Sample", 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuGame g("StartMenu");
        g.Register("Sample", LoaderMenu(c.loader).c_str());
        ASSERT_EQ(g.h.scene->LoadSceneNow("Sample"), "");
        g.h.RunFrames(1);
        g.h.Find("Menu/Loading")->SetActive(true);
        EXPECT_FLOAT_EQ(FillShare(g), 0) << "an empty bar at first";
        float last = 0;
        for (int i = 0; i < c.framesBefore; ++i) {
            g.h.RunFrames(1);
            ASSERT_EQ(g.h.scene->ActiveSceneName(), "Sample") << "frame " << i;
            EXPECT_GE(FillShare(g), last) << "the bar only fills";
            last = FillShare(g);
        }
        g.h.RunFrames(4);
        EXPECT_EQ(g.h.scene->ActiveSceneName(), c.opened);
        if (std::string(c.opened) == "Sample") {
            EXPECT_EQ(g.h.log.Count("Scene \"Nowhere\" is not in the build"), 1u);
        }
    }
}

// With a loader on its loading screen, Play leaves the opening of the level to it.
TEST(StartMenu, PlayOpensTheLevelThroughTheLoadingScreensLoader) {
    MenuGame g("StartMenu");
    g.Register("StartMenu",
               LoaderMenu({{"scene", "RezirEderi-Level-1"}, {"minimumSeconds", 0.4}}).c_str());
    ASSERT_EQ(g.h.scene->LoadSceneNow("StartMenu"), "");
    g.h.RunFrames(1);
    playertest::Script(g.h, R"([{"click": "Menu/Play"}])");
    g.h.RunFrames(12);
    EXPECT_EQ(g.h.scene->ActiveSceneName(), "StartMenu") << "the loading screen is up";
    EXPECT_TRUE(g.Active("Menu/Loading"));
    EXPECT_NEAR(FillShare(g), 0.5f, 0.1f) << "its bar half full";
    g.h.RunFrames(16);
    EXPECT_EQ(g.h.scene->ActiveSceneName(), "RezirEderi-Level-1");
}
