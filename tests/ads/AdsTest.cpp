/*
 * Exercises the advert components by loading small JSON scenes into a harness whose scripted
 * advert service records requests and lets the test deliver the answers. A typical test loads a
 * scene, runs a frame, presses a button or answers a request, then checks the recorded requests,
 * the log, the button state or the stored coins. Requests stay recorded until ClearRequests, so a
 * count covers everything since the scene loaded or since the last clearing. The answering calls
 * return whether a waiting request received the answer, which is how the tests also prove that a
 * destroyed component hears nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "player/HeartSystem.h"
#include "progress/keys.h"
#include "support/Harness.h"

using namespace platform;
using Kind = ScriptedAdService::Kind;

namespace {

// Compares whole lines, so a longer line that merely contains the text is not counted.
int Lines(const Log& log, const std::string& line) {
    return static_cast<int>(std::count(log.Lines().begin(), log.Lines().end(), line));
}

// The path must lead to an object with a Button. EXPECT is used because the ASSERT macros return
// without a value, which a function returning a reference cannot do.
ui::Button& ButtonAt(testing_support::Harness& h, const std::string& path) {
    auto* b = h.Get<ui::Button>(path);
    EXPECT_NE(b, nullptr) << path;
    return *b;
}

// --- service start ---

TEST(SdkTest, ChoosesTheGameIdOfThePlatformAndAsksForTestAdvertsUnlessSetOff) {
    struct Case {
        const char* platform;
        const char* fields;
        const char* gameId;
        bool testMode;
    } cases[] = {
        {"android", R"("_androidGameId": "A1", "_iOsGameId": "I1")", "A1", true},
        {"iphone", R"("_androidGameId": "A1", "_iOsGameId": "I1")", "I1", true},
        {"iphone", R"("_androidGameId": "A1", "_iOsGameId": "I1", "_testMode": false)", "I1",
         false},
        // Unauthored identifiers are the build's settings.
        {"android", "", "4410327", true},
        {"iphone", "", "4410326", true},
    };
    // A new harness for each case keeps the request list at one entry, so requests[0] is that
    // case's own initialization.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " " + c.fields);
        testing_support::Harness h(testing_support::Harness::Options{.platform = c.platform});
        // The fields are spliced in as raw JSON; with none, the component reads as an empty object
        // and keeps its defaults.
        h.Load(std::string(R"({"objects": [{"name": "Ads", "components": {"sdk": {)") + c.fields +
               "}}}]}");
        ASSERT_EQ(h.ads->Count(Kind::Initialize), 1);
        EXPECT_EQ(h.ads->requests[0].placement, c.gameId);
        EXPECT_EQ(h.ads->requests[0].flag, c.testMode);
    }
}

TEST(SdkTest, LogsBothOutcomesOfTheStart) {
    testing_support::Harness h;
    h.Load(
        R"({"objects": [{"name": "A", "components": {"sdk": {}}}, {"name": "B", "components": {"sdk": {}}}]})");
    EXPECT_EQ(h.ads->Count(Kind::Initialize),
              2);  // every sdk asks, none remembers an earlier start
    // Two starts are waiting, one for each object. One is answered with success and the other with
    // failure, and each log line must then appear exactly once, so an answer reaches a single
    // component.
    ASSERT_TRUE(h.ads->CompleteInitialization());
    ASSERT_TRUE(h.ads->FailInitialization(InitializationError::InvalidArgument, "unknown game"));
    EXPECT_EQ(Lines(h.log, "Ovantis Ads Initialization complete."), 1);
    EXPECT_EQ(Lines(h.log, "Ovantis Ads Initialization Failed: InvalidArgument - unknown game"), 1);
}

// --- banners ---

const char* kBanner = R"({"objects": [
  {"name": "Load", "components": {"UiRect": {}, "Button": {}}},
  {"name": "Show", "components": {"UiRect": {}, "Button": {}}},
  {"name": "Hide", "components": {"UiRect": {}, "Button": {}}},
  {"name": "Ads", "components": {"%s": {"_loadBannerButton": "/Load", "_showBannerButton": "/Show",
    "_hideBannerButton": "/Hide", "_bannerPosition": "TopRight"}}}
]})";

std::string BannerScene(const std::string& type) {
    std::string scene = kBanner;
    // Replaces the two characters of the first marker. The scene must contain it: without one,
    // find returns npos and replace throws.
    scene.replace(scene.find("%s"), 2, type);
    return scene;
}

TEST(BannerAdsTest, AsksToShowAtOnceAndAgainWhenLoadedButOnlyOnceAfterALoadError) {
    for (bool loads : {true, false}) {
        SCOPED_TRACE(loads ? "loaded" : "load error");
        testing_support::Harness h;
        h.Load(BannerScene("BannerAds"));
        h.RunFrames(1);
        // Stops the test here if the number differs, because the checks below index the list. The
        // order matters too: the position is set before the load, and the first show follows the
        // load without waiting for it.
        ASSERT_EQ(h.ads->requests.size(), 3u);
        EXPECT_EQ(h.ads->requests[0].kind, Kind::SetBannerPosition);
        EXPECT_EQ(h.ads->requests[0].position, BannerPosition::TopRight);
        EXPECT_EQ(h.ads->requests[1].kind, Kind::LoadBanner);
        EXPECT_EQ(h.ads->requests[1].placement, "Banner_Android");
        EXPECT_EQ(h.ads->requests[2].kind, Kind::ShowBanner);  // before the load has answered
        if (loads)
            ASSERT_TRUE(h.ads->BannerLoaded());
        else
            ASSERT_TRUE(h.ads->BannerFailed("no fill"));
        // One show went out at the start. A successful load adds a second, while a failed load
        // leaves the count at 1.
        EXPECT_EQ(h.ads->Count(Kind::ShowBanner, "Banner_Android"), loads ? 2 : 1);
        EXPECT_EQ(Lines(h.log, "Banner loaded"), loads ? 1 : 0);
        EXPECT_EQ(Lines(h.log, "Banner Error: no fill"), loads ? 0 : 1);
        EXPECT_EQ(h.ads->Count(Kind::LoadBanner), 1);  // nothing is retried
    }
}

TEST(PauseMenuAdsTest, ShowAndHideDoNothingBeforeTheFirstLoadAndAccumulateAfterTwo) {
    testing_support::Harness h;
    h.Load(BannerScene("PauseMenuAds"));
    h.RunFrames(1);
    EXPECT_EQ(h.ads->Count(Kind::LoadBanner), 1);
    EXPECT_EQ(h.ads->Count(Kind::ShowBanner), 0);  // nothing shown on start
    // Both presses come before the load has been answered, when the two buttons have nothing
    // attached that would send a request.
    ButtonAt(h, "Show").Press();
    ButtonAt(h, "Hide").Press();
    EXPECT_EQ(h.ads->Count(Kind::ShowBanner), 0);
    EXPECT_EQ(h.ads->Count(Kind::HideBanner), 0);

    ASSERT_TRUE(h.ads->BannerLoaded());
    EXPECT_EQ(h.ads->Count(Kind::ShowBanner), 1);  // shown once loaded
    ButtonAt(h, "Load").Press();                   // the load button asks again
    ASSERT_TRUE(h.ads->BannerLoaded());
    EXPECT_EQ(Lines(h.log, "Banner loaded"), 2);
    // Drops the requests made so far, including the show that followed the load, so the counts
    // below come from the presses alone.
    h.ads->ClearRequests();

    ButtonAt(h, "Show").Press();
    // Two loads have been answered by now, and one press sends two shows; the hide button below
    // behaves the same way. A change that attached the handlers once would turn both counts into
    // 1.
    EXPECT_EQ(h.ads->Count(Kind::ShowBanner, "Banner_Android"), 2);
    ButtonAt(h, "Hide").Press();
    ASSERT_EQ(h.ads->Count(Kind::HideBanner), 2);
    EXPECT_FALSE(h.ads->requests.back().flag);  // hidden, not destroyed
}

TEST(BannerCleanUpTest, RemovesEveryHandlerOfTheButtonsUpToTheFirstUnsetOne) {
    struct Case {
        const char* type;
        bool loadButtonSet;
        size_t handlersLeft;  // on the show and the hide button
    } cases[] = {
        {"BannerAds", true, 0},
        {"PauseMenuAds", true, 0},  // its own handlers go too
        {"BannerAds", false, 1},    // an unset load button ends the clean-up there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.loadButtonSet ? "" : " without a load button"));
        testing_support::Harness h;
        // Each button starts with one authored handler, so the counts at the end show whether the
        // clean-up takes away handlers that the component did not attach itself.
        h.Load(std::string(R"({"objects": [
          {"name": "Load", "components": {"UiRect": {}, "Button": {"onClick": [{"target": "/Ads", "operation": "LoadBanner"}]}}},
          {"name": "Show", "components": {"UiRect": {}, "Button": {"onClick": [{"target": "/Ads", "operation": "ShowBannerAd"}]}}},
          {"name": "Hide", "components": {"UiRect": {}, "Button": {"onClick": [{"target": "/Ads", "operation": "HideBannerAd"}]}}},
          {"name": "Ads", "components": {")") +
               c.type + "\": {" + (c.loadButtonSet ? R"("_loadBannerButton": "/Load", )" : "") +
               R"("_showBannerButton": "/Show", "_hideBannerButton": "/Hide"}}}]})");
        h.RunFrames(1);
        // For PauseMenuAds this answer is what attaches its own handlers to the show and hide
        // buttons, giving the clean-up more than the authored ones to remove.
        if (c.loadButtonSet) {
            ASSERT_TRUE(h.ads->BannerLoaded());
        }
        h.scene->Destroy(*h.Find("Ads"));
        // Destruction takes effect at the end of a frame, so the clean-up has not happened until
        // this frame has run.
        h.RunFrames(1);
        // In the case without a load button, the component holds no reference to /Load, so the
        // authored handler there stays. The show and hide buttons also keep theirs, although they
        // are set, because the clean-up stops at the unset one before them.
        EXPECT_EQ(ButtonAt(h, "Load").HandlerCount(), c.loadButtonSet ? 0u : 1u);
        EXPECT_EQ(ButtonAt(h, "Show").HandlerCount(), c.handlersLeft);
        EXPECT_EQ(ButtonAt(h, "Hide").HandlerCount(), c.handlersLeft);
        ButtonAt(h, "Show").Press();  // a handler left behind is harmless
        // An answer to a component that is gone reaches nobody.
        EXPECT_FALSE(h.ads->BannerLoaded());
    }
}

// --- rewarded family ---

const char* kRewarded = R"({"objects": [
  {"name": "Watch", "components": {"UiRect": {}, "Button": {}}},
  {"name": "Ad", "components": {"%s": {"_showAdButton": "/Watch"}}}
]})";

// A scene with one rewarded component of the given type and its watch button, run for one frame so
// that the first load request is already out. The harness is built with its default platform, for
// which the placement is Rewarded_Android.
struct RewardedScene {
    explicit RewardedScene(const std::string& type) {
        std::string scene = kRewarded;
        scene.replace(scene.find("%s"), 2, type);
        h.Load(scene);
        h.RunFrames(1);
    }
    ui::Button& button() { return ButtonAt(h, "Watch"); }
    // Reads 0 both for a stored zero and for no stored value; a test that must tell them apart
    // asks the store with HasKey.
    int coins() { return h.store.GetInt(varnok::keys::NumberOfCoins, 0); }
    // Counts loads asked for, whether or not they have been answered. OpenLoads gives those still
    // waiting.
    int loads() { return h.ads->Count(Kind::Load, "Rewarded_Android"); }
    int shows() { return h.ads->Count(Kind::Show, "Rewarded_Android"); }
    testing_support::Harness h;
};

TEST(RewardedTest, EveryMemberIsDisabledUntilItsFirstAdvertHasLoaded) {
    // The four types share this cycle, so a change to the common behaviour has to hold for each of
    // them: disabled with one load out, enabled by the answer, then disabled again by the press
    // that shows the advert and asks for the next.
    for (const char* type : {"Reward", "Rewarded", "Revive", "WatchAnAd"}) {
        SCOPED_TRACE(type);
        RewardedScene s(type);
        EXPECT_FALSE(s.button().interactable);
        EXPECT_EQ(s.loads(), 1);
        EXPECT_TRUE(s.h.log.Contains("Loading Ad: Rewarded_Android"));
        // Press reports whether the click was taken, and a button that is not interactable refuses
        // it.
        EXPECT_FALSE(s.button().Press());
        ASSERT_TRUE(s.h.ads->Loaded("Rewarded_Android"));
        EXPECT_EQ(Lines(s.h.log, "Ad Loaded: Rewarded_Android"), 1);
        EXPECT_TRUE(s.button().interactable);
        EXPECT_TRUE(s.button().Press());
        EXPECT_EQ(s.shows(), 1);
        EXPECT_FALSE(s.button().interactable);
        EXPECT_EQ(s.loads(), 2);  // the next advert loads while this one plays
    }
}

TEST(RewardedTest, OnlyAViewOfItsOwnPlacementWatchedToTheEndGrantsAndLoadsAgain) {
    // `state` is how the view ended and `reported` is the placement named in the answer. The last
    // two cases complete the view but name a different placement, one by platform and one by
    // letter case, and must grant nothing.
    struct Case {
        ShowCompletionState state;
        const char* reported;
        bool granted;
    } cases[] = {
        {ShowCompletionState::Completed, "", true},
        {ShowCompletionState::Skipped, "", false},
        {ShowCompletionState::Unknown, "", false},
        {ShowCompletionState::Completed, "Rewarded_iOS", false},
        {ShowCompletionState::Completed, "rewarded_android", false},  // exact, case included
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.state)) + " " + c.reported);
        RewardedScene s("WatchAnAd");  // no stored coins yet
        ASSERT_TRUE(s.h.ads->Loaded("Rewarded_Android"));
        s.button().Press();
        ASSERT_TRUE(s.h.ads->ShowCompleted("Rewarded_Android", c.state, c.reported));
        EXPECT_EQ(s.coins(), c.granted ? 5 : 0);
        // The reward adds to the stored number, and a view that grants nothing must not even
        // create the key. The coin count above cannot show that, since it reads 0 either way.
        EXPECT_EQ(s.h.store.HasKey(varnok::keys::NumberOfCoins), c.granted);
        EXPECT_EQ(Lines(s.h.log, "Ovantis Ads Rewarded Ad Completed"), c.granted ? 1 : 0);
        // One load at the start and one at the press make 2; a granted view asks for one more,
        // making 3.
        EXPECT_EQ(s.loads(), c.granted ? 3 : 2);
        // The second load of a completed view comes without its "Loading Ad: " line.
        EXPECT_EQ(Lines(s.h.log, "Loading Ad: Rewarded_Android"), 2);
    }
}

TEST(RewardedTest, TwoLoadsAfterAShowAttachShowAdOnceSoAPressShowsOnceAndLoadsOnce) {
    RewardedScene s("WatchAnAd");
    s.h.store.SetInt(varnok::keys::NumberOfCoins, 7);
    ASSERT_TRUE(s.h.ads->Loaded("Rewarded_Android"));
    s.button().Press();
    ASSERT_TRUE(s.h.ads->ShowCompleted("Rewarded_Android", ShowCompletionState::Completed));
    // The reward is added to what was stored: 7 + 5 = 12.
    EXPECT_EQ(s.coins(), 12);
    // The load from the press and the load from the completed view are both still waiting.
    // Answering both enables the button twice in a row, which is the situation under test.
    EXPECT_EQ(s.h.ads->OpenLoads("Rewarded_Android"), 2);
    ASSERT_TRUE(s.h.ads->Loaded("Rewarded_Android"));
    ASSERT_TRUE(s.h.ads->Loaded("Rewarded_Android"));
    // A second handler here would make the next press show two adverts and ask for two loads.
    EXPECT_EQ(s.button().HandlerCount(), 1u);
    s.h.ads->ClearRequests();
    s.button().Press();
    EXPECT_EQ(s.shows(), 1);
    EXPECT_EQ(s.loads(), 1);
}

TEST(RewardedTest, AFailedLoadAfterAPressLeavesTheButtonDisabledUntilALaterLoadSucceeds) {
    RewardedScene s("Reward");
    ASSERT_TRUE(s.h.ads->Loaded("Rewarded_Android"));
    s.button().Press();
    // This answers the load made by the press, while the show from the same press is still open.
    // The two run independently, so the view can complete below even though the next advert failed
    // to load.
    ASSERT_TRUE(s.h.ads->LoadFailed("Rewarded_Android", LoadError::NoFill, "nothing to show"));
    EXPECT_TRUE(
        s.h.log.Contains("Error loading Ad Unit Rewarded_Android: NoFill - nothing to show"));
    EXPECT_FALSE(s.button().interactable);
    EXPECT_EQ(s.loads(), 2);  // not retried
    ASSERT_TRUE(s.h.ads->ShowCompleted("Rewarded_Android", ShowCompletionState::Completed));
    // Completing the view asks for a new load but does not enable the button by itself; that waits
    // for the load's answer on the next line.
    EXPECT_FALSE(s.button().interactable);
    ASSERT_TRUE(s.h.ads->Loaded("Rewarded_Android"));  // the load after the completed view
    EXPECT_TRUE(s.button().interactable);
}

TEST(RewardedTest, ShowFailuresAreLogged) {
    RewardedScene s("Rewarded");
    ASSERT_TRUE(s.h.ads->Loaded("Rewarded_Android"));
    s.button().Press();
    // The show can fail even after a successful load. The log line must carry the placement, the
    // error's name and the service's message.
    ASSERT_TRUE(s.h.ads->ShowFailed("Rewarded_Android", ShowError::NotReady, "not loaded"));
    EXPECT_TRUE(s.h.log.Contains("Error showing Ad Unit Rewarded_Android: NotReady - not loaded"));
}

TEST(ReviveTest, WithNoHeartsSystemLogsTheCompletionAndDoesNothingMore) {
    RewardedScene s("Revive");
    // The instance is static and so outlives a single test; this makes sure that none is set
    // before the case without hearts is tried.
    ASSERT_EQ(varnok::HeartSystem::instance.Get(), nullptr);
    ASSERT_TRUE(s.h.ads->Loaded("Rewarded_Android"));
    s.button().Press();
    ASSERT_TRUE(s.h.ads->ShowCompleted("Rewarded_Android", ShowCompletionState::Completed));
    EXPECT_EQ(Lines(s.h.log, "Ovantis Ads Rewarded Ad Completed"), 1);
    // One load at the start and one at the press. WatchAnAd reaches 3 at this point, because its
    // granted view asks for another.
    EXPECT_EQ(s.loads(), 2);  // no load after the completion
}

TEST(RewardedTest, DestructionRemovesTheButtonsHandlersAndLaterAnswersReachNobody) {
    RewardedScene s("Revive");
    ASSERT_TRUE(s.h.ads->Loaded("Rewarded_Android"));
    // Leaves a show and a load waiting when the component is destroyed, so the last two checks
    // each have a request whose owner is gone.
    s.button().Press();
    s.h.scene->Destroy(*s.h.Find("Ad"));
    s.h.RunFrames(1);
    // The button belongs to another object and survives, so its handlers have to be removed by the
    // component as it goes.
    EXPECT_EQ(s.button().HandlerCount(), 0u);
    EXPECT_FALSE(s.h.ads->ShowCompleted("Rewarded_Android", ShowCompletionState::Completed));
    EXPECT_FALSE(s.h.ads->Loaded("Rewarded_Android"));
}

// --- interstitial ---

TEST(InterstitialTest, ChoosesItsPlacementByPlatformAndLogsOnlyFailures) {
    for (const char* platform : {"android", "iphone"}) {
        SCOPED_TRACE(platform);
        const std::string placement =
            std::string(platform) == "iphone" ? "Interstitial_iOS" : "Interstitial_Android";
        testing_support::Harness h(testing_support::Harness::Options{.platform = platform});
        h.Load(R"({"objects": [{"name": "Ad", "components": {"InterstitalAdExample": {}}}]})");
        h.RunFrames(1);
        // Compares the entire log, so one extra line at the start would fail the test.
        EXPECT_EQ(h.log.Lines(), std::deque<std::string>{"Loading Ad: " + placement});
        ASSERT_TRUE(h.ads->Loaded(placement));
        EXPECT_EQ(h.log.Lines().size(), 1u);  // no line for a successful load

        // This component has no button in the scene, so its operation is invoked by name. It is
        // the only one listed on the object, which lets the lookup ask for the base type.
        h.scene->FindPath("Ad")->GetComponent<Component>()->Invoke("ShowAd");
        EXPECT_EQ(h.ads->Count(Kind::Show, placement), 1);
        // As in the rewarded family, showing an advert also asks for the next one, here making 2
        // with the load at the start.
        EXPECT_EQ(h.ads->Count(Kind::Load, placement), 2);
        EXPECT_TRUE(h.log.Contains("Showing Ad: " + placement));
        ASSERT_TRUE(h.ads->ShowCompleted(placement, ShowCompletionState::Completed));
        ASSERT_TRUE(h.ads->LoadFailed(placement, LoadError::Timeout, "slow"));
        // The wording differs from the rewarded family, which puts the colon after the placement
        // rather than before it. Sharing one message between them would break one of the tests.
        EXPECT_TRUE(h.log.Contains("Error loading Ad Unit: " + placement + " - Timeout - slow"));
        // The latest load has just failed, yet the component still sends the show and leaves it to
        // the service to refuse.
        h.scene->FindPath("Ad")->GetComponent<Component>()->Invoke("ShowAd");
        ASSERT_TRUE(h.ads->ShowFailed(placement, ShowError::NotReady, "none loaded"));
        EXPECT_TRUE(
            h.log.Contains("Error showing Ad Unit " + placement + ": NotReady - none loaded"));
    }
}

}  // namespace

namespace {

// Every advert component asks for the placement of the platform it runs on.
TEST(AdPlacementsTest, EveryComponentAsksForThePlacementOfItsPlatform) {
    // `request` is the kind of load the type sends at its start, and `fields` ties it to button B
    // where it uses one.
    struct Case {
        const char* type;
        Kind request;
        const char* android;
        const char* iphone;
        const char* fields;
    } cases[] = {
        {"BannerAds", Kind::LoadBanner, "Banner_Android", "Banner_iOS",
         R"("_loadBannerButton": "/B")"},
        {"PauseMenuAds", Kind::LoadBanner, "Banner_Android", "Banner_iOS",
         R"("_loadBannerButton": "/B")"},
        {"Reward", Kind::Load, "Rewarded_Android", "Rewarded_iOS", R"("_showAdButton": "/B")"},
        {"Rewarded", Kind::Load, "Rewarded_Android", "Rewarded_iOS", R"("_showAdButton": "/B")"},
        {"Revive", Kind::Load, "Rewarded_Android", "Rewarded_iOS", R"("_showAdButton": "/B")"},
        {"WatchAnAd", Kind::Load, "Rewarded_Android", "Rewarded_iOS", R"("_showAdButton": "/B")"},
        {"InterstitalAdExample", Kind::Load, "Interstitial_Android", "Interstitial_iOS", ""},
    };
    for (const Case& c : cases) {
        // Desktop has no placement of its own: whatever is not iphone is expected to use the
        // Android name.
        for (const char* platform : {"android", "iphone", "desktop"}) {
            SCOPED_TRACE(std::string(c.type) + " on " + platform);
            const std::string placement = std::string(platform) == "iphone" ? c.iphone : c.android;
            testing_support::Harness h(testing_support::Harness::Options{.platform = platform});
            h.Load(std::string(
                       R"({"objects": [{"name": "B", "components": {"UiRect": {}, "Button": {}}},
              {"name": "Ad", "components": {")") +
                   c.type + "\": {" + c.fields + "}}}]}");
            h.RunFrames(1);
            // The first count takes in any placement and the second only the expected one. With
            // both at 1, no load went out under another name.
            EXPECT_EQ(h.ads->Count(c.request), 1);
            EXPECT_EQ(h.ads->Count(c.request, placement), 1);
        }
    }
}

}  // namespace
