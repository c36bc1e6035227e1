/*
 * Runs the local advert service inside a whole engine harness, in simulated time. Each test builds
 * a fresh engine from a small scene whose components ask for the start-up, a banner and a rewarded
 * advert, then moves time on past the service's delays. Results are read from the log, the
 * button's interactable flag, the shown banner, the scene's time scale and the coin count in the
 * store. Input reaches the game through queued changes, which need frames to run before their
 * effect can be checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/LocalAdService.h"
#include "platform/ui/Button.h"
#include "progress/keys.h"
#include "support/Harness.h"

using namespace platform;

namespace {

// The start-up, a banner and a rewarded advert for coins, all asked for at once.
const char* kAdverts = R"({"objects": [
  {"name": "Ads", "components": {"sdk": {"_testMode": %s}}},
  {"name": "Banner", "components": {"BannerAds": {}}},
  {"name": "Watch", "components": {"UiRect": {}, "Button": {}}},
  {"name": "Coins", "components": {"WatchAnAd": {"_showAdButton": "/Watch"}}}
]})";

// One engine with the advert scene loaded, made anew for each case so that no log line, coin or
// loaded advert carries over from the case before.
struct Adverts {
    explicit Adverts(const std::string& failures, bool testMode = true)
        : h(testing_support::Harness::Options{.localAdverts = true, .adFailures = failures}),
          service(static_cast<LocalAdService&>(h.engine->Ads())) {
        // Works on a copy of the scene text, since the template is shared by all tests. The one %s
        // in it becomes the JSON word true or false.
        std::string scene = kAdverts;
        scene.replace(scene.find("%s"), 2, testMode ? "true" : "false");
        h.Load(scene);
    }
    // Looks the button up afresh on each call and dereferences it unchecked, so the scene must
    // hold "Watch" with its Button.
    ui::Button& button() { return *h.Get<ui::Button>("Watch"); }
    int coins() { return h.store.GetInt(varnok::keys::NumberOfCoins, 0); }
    // Must stay declared before the service reference: members are initialised in declaration
    // order, and the reference is taken from the engine that this harness owns.
    testing_support::Harness h;
    LocalAdService& service;
};

TEST(LocalAdServiceTest, AnswersAfterItsDelaysAndFailsWhereItIsSetToFail) {
    // The listed lines must be in the log after the delays; other lines there are not looked at.
    struct Case {
        const char* failures;
        bool testMode;
        std::vector<std::string> lines;
    } cases[] = {
        {"none",
         true,
         {"Ovantis Ads Initialization complete.", "Banner loaded", "Ad Loaded: Rewarded_Android"}},
        {"init",
         true,
         {"Ovantis Ads Initialization Failed: InternalError - the start-up was set to fail "
          "(--ad-failures init)",
          "Banner Error: the advert service has not started",
          "Error loading Ad Unit Rewarded_Android: InitializeFailed - the advert service has not "
          "started"}},
        {"none",
         false,
         {"Ovantis Ads Initialization Failed: InvalidArgument - this service has only test "
          "adverts; start it in test mode"}},
        {"load",
         true,
         {"Ovantis Ads Initialization complete.",
          "Banner Error: no test banner to fill Banner_Android (--ad-failures load)",
          "Error loading Ad Unit Rewarded_Android: NoFill - no test advert to fill it "
          "(--ad-failures load)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.failures) + (c.testMode ? "" : ", test mode off"));
        Adverts a(c.failures, c.testMode);
        // Stops at nine tenths of the start-up delay, where neither success nor failure may have
        // been logged yet.
        a.h.RunSeconds(LocalAdService::kInitializeSeconds * 0.9f);
        EXPECT_FALSE(a.h.log.Contains("Ovantis Ads Initialization"))
            << "not before the start-up delay";
        // The load can begin only once the start-up is done, so the two delays add up. With the
        // run above, 1.9 start-up delays and one load delay have passed by the checks.
        a.h.RunSeconds(LocalAdService::kInitializeSeconds + LocalAdService::kFullScreenLoadSeconds);
        for (const std::string& line : c.lines) EXPECT_TRUE(a.h.log.Contains(line)) << line;
        // Only the first case satisfies both conditions. The third also has "none" as its failure
        // setting, but with test mode off the start-up is refused, so there is neither a button to
        // press nor a banner.
        EXPECT_EQ(a.button().interactable, std::string(c.failures) == "none" && c.testMode);
        EXPECT_EQ(a.service.ShownBanner().has_value(),
                  std::string(c.failures) == "none" && c.testMode);
    }
}

TEST(LocalAdServiceTest, AFailingShowIsLoggedAndTheButtonWaitsForTheNextAdvert) {
    Adverts a("show");
    // Long enough for the start-up and the first load, without which the press below would be
    // refused.
    a.h.RunSeconds(2);
    ASSERT_TRUE(a.button().Press());
    a.h.RunSeconds(0.5f);
    EXPECT_FALSE(a.service.ShowingFullScreen());
    EXPECT_TRUE(
        a.h.log.Contains("Error showing Ad Unit Rewarded_Android: VideoPlayerError - the test "
                         "advert could not be played (--ad-failures show)"));
    // The advert was used up by the failed show and the next one is still loading half a second
    // later, so the button has to stay off.
    EXPECT_FALSE(a.button().interactable);
    a.h.RunSeconds(LocalAdService::kFullScreenLoadSeconds);
    EXPECT_TRUE(a.button().interactable);  // the load started by the press
    // A show that failed pays no reward.
    EXPECT_EQ(a.coins(), 0);
}

// Six ways to close the advert, three before its end and three after. Each must give time and
// input back to the game, but only those after the end pay the coins.
TEST(LocalAdServiceTest, AFullScreenAdvertStopsTimeTakesTheInputAndEndsSkippedOrCompleted) {
    struct Case {
        const char* how;
        bool completed;
    } cases[] = {{"skip button", false},         {"escape", false},
                 {"pad start", false},           {"close after the end", true},
                 {"return after the end", true}, {"pad a after the end", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Adverts a("none");
        a.h.RunSeconds(2);
        ASSERT_TRUE(a.button().Press());
        a.h.RunFrames(1);
        ASSERT_TRUE(a.service.ShowingFullScreen());
        EXPECT_EQ(a.h.scene->TimeScale(), 0);
        // The axis stays held for the rest of the case. It must read 0 while the advert is up and
        // be felt again after the close, which shows that the input was hidden and not cleared.
        a.h.SetAxis(1);
        a.h.RunFrames(1);
        EXPECT_EQ(a.h.input.GetAxis(Axis::Horizontal), 0)
            << "the game sees no input under the advert";

        LocalAdService::Layout layout = a.service.LayoutFor({1280, 720});
        // Touches the middle of a rectangle for one frame and lifts the finger in the next, so a
        // tap costs two frames.
        auto tap = [&](const RectPixels& r) {
            Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
            a.h.Queue([at](Input& i) { i.SetTouches({at}); });
            a.h.RunFrames(1);
            a.h.Queue([](Input& i) { i.SetTouches({}); });
            a.h.RunFrames(1);
        };
        std::string how = c.how;
        // Only the completed cases wait out the rewarded advert; the others send their closing
        // input while it is still running.
        if (c.completed) a.h.RunSeconds(LocalAdService::kRewardedSeconds);
        if (how == "skip button")
            tap(layout.skip);
        else if (how == "close after the end")
            tap(layout.close);
        else if (how.rfind("pad ", 0) == 0) {
            // The rfind from position 0 matches only a name that begins with "pad ". Start is
            // tried before the end and A after it.
            PadButton pad = how == "pad start" ? PadButton::Start : PadButton::A;
            a.h.Queue([pad](Input& i) { i.SetPadButton(pad, true, InputSource::Script); });
            a.h.RunFrames(1);
            // The release is only queued here; the frame run after this chain of branches applies
            // it, so the button is not left held.
            a.h.Queue([pad](Input& i) { i.SetPadButton(pad, false, InputSource::Script); });
        } else {
            Key key = how == "escape" ? Key::Escape : Key::Return;
            a.h.TapKey(key);
            // The key that closed the advert does not pause the game or press a menu button.
            EXPECT_FALSE(a.h.input.GetKeyDown(key));
        }
        a.h.RunFrames(1);

        EXPECT_FALSE(a.service.ShowingFullScreen());
        EXPECT_EQ(a.h.scene->TimeScale(), 1) << "time goes on as it was";
        EXPECT_NE(a.h.input.GetAxis(Axis::Horizontal), 0);
        // A completed advert pays 5 coins and a skipped one 0, starting from a store without any.
        EXPECT_EQ(a.coins(), c.completed ? 5 : 0);
        EXPECT_EQ(a.h.log.Contains("Ovantis Ads Rewarded Ad Completed"), c.completed);
    }
}

// Neither a second show request nor an early touch on the close area may end the advert that is
// running.
TEST(LocalAdServiceTest, ACloseTapBeforeTheEndAndASecondShowChangeNothing) {
    Adverts a("none");
    a.h.RunSeconds(2);
    a.button().Press();
    a.h.RunFrames(1);
    a.h.engine->Ads().Show("Rewarded_Android",
                           nullptr);  // nothing is ready, and one is on the screen
    LocalAdService::Layout layout = a.service.LayoutFor({1280, 720});
    // Five pixels in from the corner of the close rectangle, an area that counts only after the
    // end.
    Vec2 at{layout.close.x + 5, layout.close.y + 5};
    a.h.Queue([at](Input& i) { i.SetTouches({at}); });
    a.h.RunFrames(1);
    a.h.Queue([](Input& i) { i.SetTouches({}); });
    a.h.RunFrames(2);
    EXPECT_TRUE(a.service.ShowingFullScreen());
}

// A time scale set under the advert (a scene that starts while it covers the game,
// a pause) does not run the game there, and is the one the game goes on with.
TEST(LocalAdServiceTest, ATimeScaleSetUnderTheAdvertWaitsForItsClose) {
    Adverts a("none");
    a.h.RunSeconds(2);
    ASSERT_TRUE(a.button().Press());
    a.h.RunFrames(1);
    ASSERT_TRUE(a.service.ShowingFullScreen());
    // Set while the advert holds time at 0. The scene must go on reporting 0 until the close and
    // then take 0.5, not the 1 it had before the advert.
    a.h.scene->SetTimeScale(0.5f);
    const double before = a.h.scene->GetTime().time;
    a.h.RunFrames(2);
    EXPECT_EQ(a.h.scene->TimeScale(), 0);
    EXPECT_EQ(a.h.scene->GetTime().time, before) << "no game time passes under the advert";
    a.h.TapKey(Key::Escape);
    a.h.RunFrames(1);
    ASSERT_FALSE(a.service.ShowingFullScreen());
    EXPECT_EQ(a.h.scene->TimeScale(), 0.5f);
}

// The setting is a comma-separated list in any order, or "none". "load,show" sets those two flags
// and leaves init false. Empty text, an empty item after a comma, capitals and unknown words are
// refused.
TEST(LocalAdServiceTest, ParsesTheFailureSetting) {
    struct Case {
        const char* text;
        bool ok, init, load, show;
    } cases[] = {
        {"none", true, false, false, false},    {"init", true, true, false, false},
        {"load,show", true, false, true, true}, {"show,init,load", true, true, true, true},
        {"", false, false, false, false},       {"load,", false, false, false, false},
        {"LOAD", false, false, false, false},   {"all", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        std::optional<AdFailures> f = ParseAdFailures(c.text, &error);
        // Has to be an ASSERT, because the checks below dereference the result whenever the case
        // expects success.
        ASSERT_EQ(f.has_value(), c.ok);
        if (!c.ok) {
            // The message must name the option, so that a user can tell which setting was wrong.
            EXPECT_NE(error.find("--ad-failures"), std::string::npos);
            continue;
        }
        EXPECT_EQ(f->initialization, c.init);
        EXPECT_EQ(f->load, c.load);
        EXPECT_EQ(f->show, c.show);
    }
}

}  // namespace

// The component that asked for the start-up may go before it has finished (the
// start menu left at once for the shop or a level): the start-up still finishes,
// and every request made before it is answered once it has, loaded or failed,
// exactly once.
TEST(LocalAdServiceTest, RequestsMadeBeforeTheStartAreAnsweredOnceEvenWhenTheStarterHasGone) {
    struct Case {
        const char* failures;
        std::vector<std::string> lines;  // each logged exactly once
    } cases[] = {
        {"none", {"Banner loaded", "Ad Loaded: Rewarded_Android"}},
        {"init",
         {"Banner Error: the advert service has not started",
          "Error loading Ad Unit Rewarded_Android: InitializeFailed - the advert service has not "
          "started"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failures);
        Adverts a(c.failures);
        // Five frames let the scene's components make their requests while the start-up is still
        // pending.
        a.h.RunFrames(5);
        a.h.scene->Destroy(*a.h.Find("Ads"));  // the starter goes before the half second is up
        // The extra second leaves time for a second, wrong answer to arrive, which the count of
        // exactly one would then catch.
        a.h.RunSeconds(LocalAdService::kInitializeSeconds + LocalAdService::kFullScreenLoadSeconds +
                       1);
        EXPECT_FALSE(a.h.log.Contains("Ovantis Ads Initialization"))
            << "the starter heard nothing after it went";
        for (const std::string& line : c.lines) EXPECT_EQ(a.h.log.Count(line), 1u) << line;
        EXPECT_EQ(a.button().interactable, std::string(c.failures) == "none");
        EXPECT_EQ(a.service.ShownBanner().has_value(), std::string(c.failures) == "none");
    }
}
