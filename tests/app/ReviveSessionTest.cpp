#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/render/RenderSystem.h"
#include "platform/services/LocalAdService.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "player/HeartSystem.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

// Where the pictures of the session go: VARNOK_CAPTURE_DIR to look at them, else a temp folder.
std::filesystem::path CaptureFolder(const testing_support::TempDir& temp) {
    const char* kept = std::getenv("VARNOK_CAPTURE_DIR");
    return kept ? std::filesystem::path(kept) : temp.path;
}

// A tap (press, then release a frame later) at a point of the 1280x720 picture.
void Tap(testing_support::Harness& h, Vec2 at) {
    h.Queue([at](Input& i) { i.SetTouches({at}); });
    h.RunFrames(1);
    h.Queue([](Input& i) { i.SetTouches({}); });
    h.RunFrames(1);
}

Vec2 Centre(const RectPixels& r) {
    return {r.x + r.w / 2, r.y + r.h / 2};
}

}  // namespace

// The start menu starts the local test-advert service; in level 1 the player runs
// right and dies (a hit for all his hearts stands in for an enemy's), the
// game-over panel offers the revive advert, the advert is watched to the end and
// closed, and play goes on at the same spot with full hearts.
TEST(ReviveSession, DieWatchTheRewardedAdvertToTheEndAndPlayOnWhereThePlayerFell) {
    testing_support::TempDir temp;
    std::filesystem::path pictures = CaptureFolder(temp);
    testing_support::Harness h(testing_support::Harness::Options{.localAdverts = true});
    auto& service = static_cast<LocalAdService&>(h.engine->Ads());

    h.LoadShipped("StartMenu");
    ASSERT_TRUE(
        h.RunUntil([&] { return h.log.Contains("Ovantis Ads Initialization complete."); }, 120));
    ASSERT_TRUE(h.RunUntil([&] { return service.ShownBanner().has_value(); }, 120));
    h.engine->AddCapture(h.engine->FramesRun(), (pictures / "revive-1-banner.png").string());
    h.RunFrames(1);

    h.LoadShipped("RezirEderi-Level-1");
    h.SetAxis(1);
    h.RunSeconds(1.0f);
    h.SetAxis(0);
    h.RunSeconds(0.5f);
    varnok::HeartSystem* hearts = varnok::HeartSystem::instance.Get();
    ASSERT_NE(hearts, nullptr);
    const int full = hearts->CurrentHealth();
    ASSERT_GT(full, 0);
    hearts->TakeDamage(full);
    ASSERT_TRUE(h.RunUntil([&] { return h.scene->TimeScale() == 0; }, 200))
        << "the game-over panel stops time";
    const Vec2 diedAt = hearts->GetTransform().Position();

    auto* revive = h.Get<ui::Button>("/HUD/GameOver/Frame/ReviveButton");
    ASSERT_NE(revive, nullptr);
    ASSERT_TRUE(revive->Object().ActiveInHierarchy());
    EXPECT_FALSE(revive->interactable) << "no advert has loaded yet";
    ASSERT_TRUE(h.RunUntil([&] { return revive->interactable; }, 120));
    EXPECT_TRUE(h.log.Contains("Ad Loaded: Rewarded_Android"));
    h.engine->AddCapture(h.engine->FramesRun(), (pictures / "revive-0-game-over.png").string());
    h.RunFrames(1);

    ASSERT_TRUE(h.engine->GetServices().ui->Click("/HUD/GameOver/Frame/ReviveButton"));
    ASSERT_TRUE(h.RunUntil([&] { return service.ShowingFullScreen(); }, 5));
    h.RunSeconds(2.0f);
    h.engine->AddCapture(h.engine->FramesRun(), (pictures / "revive-2-advert.png").string());
    h.RunFrames(1);
    EXPECT_TRUE(h.input.Blocked()) << "the advert takes the input";

    LocalAdService::Layout layout = service.LayoutFor({1280, 720});
    Tap(h, Centre(layout.close));  // not offered before the end: nothing happens
    EXPECT_TRUE(service.ShowingFullScreen());
    h.RunSeconds(LocalAdService::kRewardedSeconds);
    Tap(h, Centre(layout.close));
    EXPECT_FALSE(service.ShowingFullScreen());
    EXPECT_TRUE(h.log.Contains("Ovantis Ads Rewarded Ad Completed"));

    EXPECT_EQ(hearts->CurrentHealth(), full);
    EXPECT_EQ(h.scene->TimeScale(), 1);
    EXPECT_FALSE(h.Find("/HUD/GameOver")->ActiveSelf());
    Vec2 revivedAt = hearts->GetTransform().Position();
    EXPECT_NEAR(revivedAt.x, diedAt.x, 0.05f);
    EXPECT_NEAR(revivedAt.y, diedAt.y, 0.05f);

    h.SetAxis(1);
    h.RunSeconds(0.6f);
    h.engine->AddCapture(h.engine->FramesRun(), (pictures / "revive-3-after.png").string());
    h.RunFrames(1);
    EXPECT_GT(hearts->GetTransform().Position().x, diedAt.x + 0.5f) << "plays on from the spot";
    EXPECT_EQ(hearts->CurrentHealth(), full);
    for (const char* name : {"revive-0-game-over.png", "revive-1-banner.png", "revive-2-advert.png",
                             "revive-3-after.png"})
        EXPECT_TRUE(std::filesystem::exists(pictures / name)) << name;
}

// The revive advert after each way the game ends in level 1: after the run into
// the first gap (x 18 to 21) the hero comes back on the ground before it, a few
// steps from the edge, with the camera there, and plays on; after a death by
// hearts he comes back where he died.
TEST(ReviveSession, AfterAFallTheHeroComesBackOnTheLastSafeGroundAfterHeartsOnTheSpot) {
    struct Case {
        const char* what;
        bool fall;
    };
    for (const Case& c :
         {Case{"a run into the first gap", true}, Case{"a death by hearts", false}}) {
        SCOPED_TRACE(c.what);
        testing_support::Harness h;
        h.LoadShipped("RezirEderi-Level-1");
        h.RunFrames(5);
        varnok::HeartSystem* hearts = varnok::HeartSystem::instance.Get();
        ASSERT_NE(hearts, nullptr);
        SceneObject& hero = hearts->Object();
        if (c.fall) {
            // Beyond the goblin's reach, then on into the gap.
            hero.GetTransform().SetPosition({16.5f, 0.05f});
            h.SetAxis(1);
        } else {
            h.SetAxis(1);
            h.RunSeconds(0.5f);
            h.SetAxis(0);
            h.RunSeconds(0.3f);
            hearts->TakeDamage(hearts->CurrentHealth());
        }
        ASSERT_TRUE(h.RunUntil([&] { return h.scene->TimeScale() == 0; }, 400))
            << "the game-over panel stops time";
        h.SetAxis(0);
        const Vec2 endedAt = hero.GetTransform().Position();
        if (c.fall) {
            EXPECT_LT(endedAt.y, -10) << "below the level";
        }

        h.RunFrames(2);  // the panel's advert starts and asks for its first load
        ASSERT_TRUE(h.ads->Loaded("Rewarded_Android"));
        ASSERT_TRUE(h.engine->GetServices().ui->Click("/HUD/GameOver/Frame/ReviveButton"));
        ASSERT_TRUE(h.ads->ShowCompleted("Rewarded_Android", ShowCompletionState::Completed));
        EXPECT_EQ(h.scene->TimeScale(), 1);
        EXPECT_EQ(hearts->CurrentHealth(), hearts->maxHealth);
        Vec2 back = hero.GetTransform().Position();
        if (c.fall) {
            EXPECT_GT(back.x, 18 - 3.0f);
            EXPECT_LT(back.x, 18 - 1.4f) << "a few steps back from the edge";
            EXPECT_NEAR(back.y, 0.05f, 0.1f) << "on the ground";
        } else {
            EXPECT_NEAR(back.x, endedAt.x, 0.05f);
            EXPECT_NEAR(back.y, endedAt.y, 0.05f);
        }
        h.RunFrames(1);
        Vec2 camera = h.scene->FindWithTag("MainCamera")->GetTransform().Position();
        EXPECT_LT(std::fabs(camera.x - back.x), 5.5f * 16 / 9 - 1) << "the camera is there";
        EXPECT_LT(std::fabs(camera.y - back.y), 5.5f - 1);
        h.RunSeconds(3);
        EXPECT_EQ(h.scene->TimeScale(), 1) << "still playing";
        EXPECT_FALSE(h.Find("/HUD/GameOver")->ActiveSelf());
    }
}
