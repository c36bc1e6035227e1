/*
 * Measures the shipped game's screens to see that the advert banner and the controls keep clear of
 * each other. For each window size one Game is created and reused for the whole list of views.
 * Each view begins by loading the start menu, which puts a banner up, then loads its own scene,
 * runs its open step and hands the result to CheckLayout. The engine and its banner carry over
 * from one view to the next, so that order matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Declaration.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/services/LocalAdService.h"
#include "platform/ui/Button.h"
#include "platform/ui/OnScreenButton.h"
#include "platform/ui/OnScreenJoystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/ShippedGame.h"

namespace {

using platform::RectPixels;

// The comparisons are strict, so rectangles that only share an edge do not overlap: one spanning x
// 0 to 10 is clear of one starting at x 10.
bool Overlap(const RectPixels& a, const RectPixels& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
// Half a pixel of slack on each side absorbs fractional layout: a right edge at 800.4 is inside a
// window 800 wide, one at 800.6 is not.
bool Inside(const RectPixels& inner, const RectPixels& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.w <= outer.x + outer.w + 0.5f &&
           inner.y + inner.h <= outer.y + outer.h + 0.5f;
}
// Fractions are cut off, so a failure by less than a pixel can print numbers that look as if they
// fit.
std::string Describe(const RectPixels& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + " " +
           std::to_string(int(r.w)) + "x" + std::to_string(int(r.h)) + ")";
}

constexpr float kFrame = 1.0f / 60;

// Drives one engine through its scenes. The engine may be null, and ads is null when the service
// is of another type, so the test asserts both before it calls scene() or ui(), which dereference
// without checking.
struct Game {
    std::unique_ptr<platform::Engine> engine;
    platform::LocalAdService* ads = nullptr;

    Game(int width, int height) : engine(testing_support::ShippedGameAt(width, height)) {
        if (engine) ads = dynamic_cast<platform::LocalAdService*>(&engine->Ads());
    }
    platform::Scene& scene() { return engine->GetScene(); }
    platform::UiSystem& ui() { return *engine->GetServices().ui; }
    void Run(float seconds) {
        // Runs whole frames only, so the time is rounded up: 0.02 seconds takes two frames.
        for (float t = 0; t < seconds; t += kFrame) engine->Frame(kFrame);
    }
    // An ASSERT leaves only the function it stands in and needs a void return type; after a failed
    // load the failure is recorded and the caller goes on. Show and Click work the same way.
    void Load(const std::string& name) {
        ASSERT_EQ(scene().LoadSceneNow(name), "");
        Run(0.05f);
    }
    void Show(const std::string& path, bool shown) {
        platform::SceneObject* o = scene().FindPath(path);
        ASSERT_NE(o, nullptr) << path;
        // Switches the object directly, without the button or play that would normally do it; the
        // frames that follow let the interface react.
        o->SetActive(shown);
        Run(0.05f);
    }
    void Click(const std::string& path) {
        ASSERT_TRUE(ui().Click(path)) << path;
        Run(0.05f);
    }
    std::optional<RectPixels> Banner() {
        if (!ads || !ads->ShownBanner()) return std::nullopt;
        // Worked out from the current output size on each call, in the same pixels as the control
        // rectangles it is compared with.
        return ads->LayoutFor(engine->GetServices().renderer->OutputSize()).banner;
    }

    // The banner, when one is up, covers no control, label or counter on screen;
    // every control lies inside the window; and the controls of the open panel lie
    // inside its frame or clear of it.
    void CheckLayout(int width, int height, const std::string& panel) {
        std::optional<RectPixels> banner = Banner();
        std::vector<std::pair<std::string, RectPixels>> frames;
        // The frames are gathered in a pass of their own, so the check of a control does not
        // depend on whether its frame is visited before it.
        if (!panel.empty())
            scene().ForEachObject([&](platform::SceneObject& o) {
                // rfind with position 0 tests for a prefix. The added slash keeps a panel "HUD/A"
                // from matching "HUD/AB/Frame".
                if (o.name != "Frame" || !o.ActiveInHierarchy() ||
                    o.Path().rfind(panel + "/", 0) != 0)
                    return;
                if (auto rect = ui().RectOf(o)) frames.emplace_back(o.Path(), *rect);
            });
        int checked = 0;
        scene().ForEachObject([&](platform::SceneObject& o) {
            bool control = o.GetComponent<platform::ui::Button>() ||
                           o.GetComponent<platform::ui::Slider>() ||
                           o.GetComponent<platform::ui::OnScreenButton>() ||
                           o.GetComponent<platform::ui::OnScreenJoystick>();
            // Plain text is kept for the banner check alone; it leaves at the second test of
            // control below.
            if (!control && !o.GetComponent<platform::ui::Text>()) return;
            if (!o.ActiveInHierarchy()) return;
            std::optional<RectPixels> rect = ui().RectOf(o);
            if (!rect) return;
            // Counts labels as well as controls, but only those that are active and have a
            // rectangle.
            ++checked;
            std::string path = o.Path();
            if (banner) {
                EXPECT_FALSE(Overlap(*rect, *banner))
                    << "the banner " << Describe(*banner) << " covers " << path << " "
                    << Describe(*rect);
            }
            if (!control) return;
            EXPECT_TRUE(Inside(*rect, {0, 0, float(width), float(height)}))
                << path << " " << Describe(*rect) << " reaches outside the window";
            if (panel.empty() || path.rfind(panel + "/", 0) != 0) return;
            // A control has to satisfy this for each frame found. With a frame spanning x 100 to
            // 300, a control at x 290 and 20 wide straddles the edge and fails, while one at x 300
            // is clear.
            for (auto& [framePath, frame] : frames)
                EXPECT_TRUE(Inside(*rect, frame) || !Overlap(*rect, frame))
                    << path << " " << Describe(*rect) << " straddles " << framePath << " "
                    << Describe(frame);
        });
        // Without this a view that failed to open, or showed nothing, would pass with no rectangle
        // compared.
        EXPECT_GT(checked, 3) << "the view shows its controls";
    }
};

// One screen to measure: the scene to load, the steps that bring the screen up, and what should
// then hold. The panel path also selects which frames and controls CheckLayout compares with each
// other.
struct View {
    const char* name;
    const char* scene;
    std::function<void(Game&)> open;  // from the scene just loaded with a banner up
    const char* panel;                // the open panel's root, "" for none
    bool bannerUp;                    // a banner is on screen in this view
};

// A level's panel opened with the banner that the pause menu put up still on screen.
void AfterPauseBanner(Game& g, const char* panel) {
    // The pause menu brings the banner, and the second that follows gives it time to appear. The
    // menu is then hidden directly, not through Resume, before the other panel is shown.
    g.Click("HUD/PauseButton");
    g.Run(1.0f);
    g.Show("HUD/PauseMenu", false);
    g.Show(panel, true);
}

const char* kLevels[] = {"RezirEderi-Level-1", "RezirEderi-Level-2", "RezirEderi-Level-3",
                         "RezirEderi-Level-4", "RezirEderi-Endless"};

}  // namespace

// Every scene and panel at 4:3, 16:9, 19.5:9 and 21:9 from 800x600 to 2560x1440
// (and the 10:9 window that once put the pause menu's banner buttons over its
// panel), with the banner up wherever the game shows one: it covers no control,
// no label and no HUD counter.
TEST(AdvertLayout, NoBannerCoversAControlOrACounterInAnySceneOrPanelAtAnySize) {
    // Six menu views, to which the loop adds five for each of the five levels: 31 views, each
    // measured at 11 sizes.
    std::vector<View> views = {
        {"start menu", "StartMenu", [](Game&) {}, "", true},
        {"levels panel", "StartMenu", [](Game& g) { g.Click("Canvas/Menu/LevelSelectButton"); },
         "LevelMenus/Panel", true},
        {"settings panel", "StartMenu", [](Game& g) { g.Click("Canvas/Menu/SettingsButton"); },
         "Settings/Panel", true},
        {"shop, equipped", "Shop", [](Game&) {}, "", true},
        {"shop, for sale", "Shop", [](Game& g) { g.Click("Shop/Next"); }, "", true},
        {"gallery", "Gallery", [](Game&) {}, "", true},
    };
    for (const char* level : kLevels) {
        // Expects no banner although the start menu had one up just before, so loading a level has
        // to take it down.
        views.push_back({"play", level, [](Game&) {}, "", false});
        views.push_back({"paused", level,
                         [](Game& g) {
                             g.Click("HUD/PauseButton");
                             g.Run(1.0f);
                         },
                         "HUD/PauseMenu", true});
        views.push_back({"play after the pause menu's banner", level,
                         [](Game& g) {
                             g.Click("HUD/PauseButton");
                             g.Run(1.0f);
                             g.Click("HUD/PauseMenu/Frame/Resume");
                             // Switched on by hand so that the on-screen controls are measured
                             // against the banner too.
                             g.Show("HUD/Controls", true);
                         },
                         "", true});
        // The lambda copies the pointer, which refers to a string literal, so it is still valid
        // when the view is opened after this loop has ended.
        for (const char* panel : {"HUD/GameOver", "HUD/WinScreen"})
            views.push_back(
                {panel, level, [panel](Game& g) { AfterPauseBanner(g, panel); }, panel, true});
    }
    const std::pair<int, int> sizes[] = {{800, 600},   {1024, 768},  {1600, 1200}, {1280, 720},
                                         {1920, 1080}, {2560, 1440}, {1560, 720},  {2340, 1080},
                                         {1680, 720},  {2520, 1080}, {1000, 900}};
    for (auto [width, height] : sizes) {
        Game g(width, height);
        // In the test body itself an ASSERT ends the whole test, so the remaining sizes are not
        // tried.
        ASSERT_NE(g.engine, nullptr);
        ASSERT_NE(g.ads, nullptr);
        for (const View& v : views) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " " + v.scene +
                         ": " + v.name);
            // The start menu starts the service and puts its banner up; it stays up into the next
            // menu.
            g.Load("StartMenu");
            g.Run(1.5f);
            ASSERT_TRUE(g.Banner()) << "the start menu's banner is up";
            // Views of the start menu use the load above; the others replace it here with its
            // banner still up.
            if (std::string(v.scene) != "StartMenu") g.Load(v.scene);
            v.open(g);
            g.Run(0.1f);
            // An EXPECT, so the layout is still measured when the banner's state is not the one
            // expected.
            EXPECT_EQ(g.Banner().has_value(), v.bannerUp)
                << "a level starts without the menus' banner";
            g.CheckLayout(width, height, v.panel);
        }
    }
}
