#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Declaration.h"
#include "platform/core/Scene.h"
#include "platform/data/BuildSettingsFile.h"
#include "platform/data/SceneFileLoader.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "support/ShippedGame.h"

namespace {

struct Placed {
    std::string path;
    platform::RectPixels rect;
};

bool Overlap(const platform::RectPixels& a, const platform::RectPixels& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The shipped start menu in a headless window of this size.
std::unique_ptr<platform::Engine> StartMenuAt(int width, int height) {
    auto engine = testing_support::ShippedGameAt(width, height);
    if (engine) {
        EXPECT_EQ(engine->GetScene().LoadSceneNow("StartMenu"), "");
    }
    return engine;
}

}  // namespace

// The start menu at 4:3, 16:9, a phone's 19.5:9 and 21:9, closed and with each of its panels
// open: every button and slider a player can reach lies inside the window and clear of every
// other one. An open panel covers the menu, so only its own buttons count then.
TEST(StartMenuLayout, ButtonsStayInsideTheWindowAndClearOfEachOther) {
    struct Case {
        const char* open;   // the menu button clicked first, or null
        const char* under;  // the part of the scene whose buttons are reachable, "" for all
    };
    const Case cases[] = {{nullptr, ""},
                          {"Canvas/Menu/LevelSelectButton", "LevelMenus/Panel/"},
                          {"Canvas/Menu/SettingsButton", "Settings/Panel/"},
                          {"LevelMenus/Reset", "EraseQuestion/Panel/"}};
    for (auto [width, height] : {std::pair{1280, 720},
                                 {800, 600},
                                 {1024, 768},
                                 {2340, 1080},
                                 {2520, 1080},
                                 {2560, 1440}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " " +
                         (c.open ? c.open : "closed"));
            auto engine = StartMenuAt(width, height);
            ASSERT_NE(engine, nullptr);
            engine->Frame(1.0f / 60);
            platform::UiSystem& ui = *engine->GetServices().ui;
            if (c.open) {
                ASSERT_TRUE(ui.Click(c.open));
            }
            engine->Frame(1.0f / 60);
            engine->Frame(1.0f / 60);

            std::vector<Placed> buttons;  // and sliders
            engine->GetScene().ForEachObject([&](platform::SceneObject& o) {
                if (!o.GetComponent<platform::ui::Button>() &&
                    !o.GetComponent<platform::ui::Slider>())
                    return;
                std::optional<platform::RectPixels> rect = ui.RectOf(o);
                if (!rect) return;  // not shown
                std::string path = o.Path();
                if (path.rfind(c.under, 0) == 0) buttons.push_back({path, *rect});
            });
            ASSERT_GE(buttons.size(), 2u) << "the buttons of this view show";
            for (size_t i = 0; i < buttons.size(); ++i) {
                const platform::RectPixels& r = buttons[i].rect;
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= width && r.y + r.h <= height)
                    << buttons[i].path << " reaches outside the window";
                for (size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(Overlap(r, buttons[j].rect))
                        << buttons[i].path << " overlaps " << buttons[j].path;
            }
        }
    }
}

// Reset progress never sits where the shop's and the gallery's Back sits, so a
// player who comes back and presses the same place again does not land on it.
TEST(StartMenuLayout, ResetIsClearOfTheBackButtonsOfTheShopAndTheGallery) {
    for (auto [width, height] : {std::pair{1280, 720}, {800, 600}, {2340, 1080}, {1024, 768}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        auto engine = StartMenuAt(width, height);
        ASSERT_NE(engine, nullptr);
        engine->Frame(1.0f / 60);
        platform::UiSystem& ui = *engine->GetServices().ui;
        platform::SceneObject* reset = engine->GetScene().FindPath("LevelMenus/Reset");
        ASSERT_NE(reset, nullptr);
        std::optional<platform::RectPixels> resetRect = ui.RectOf(*reset);
        ASSERT_TRUE(resetRect.has_value());
        for (const char* scene : {"Shop", "Gallery"}) {
            ASSERT_EQ(engine->GetScene().LoadSceneNow(scene), "");
            engine->Frame(1.0f / 60);
            platform::SceneObject* back = engine->GetScene().FindPath(std::string(scene) + "/Back");
            ASSERT_NE(back, nullptr) << scene;
            std::optional<platform::RectPixels> backRect = ui.RectOf(*back);
            ASSERT_TRUE(backRect.has_value()) << scene;
            EXPECT_FALSE(Overlap(*resetRect, *backRect)) << scene;
        }
    }
}

// Each of the menu's buttons opens what its label says.
TEST(StartMenuLayout, MenuButtonsOpenThePanelsAndScenes) {
    struct Case {
        const char* button;
        const char* scene;  // the scene after the click
        const char* shown;  // an object shown after it, or null
    };
    const Case cases[] = {{"Canvas/Menu/LevelSelectButton", "StartMenu", "LevelMenus/Panel"},
                          {"Canvas/Menu/SettingsButton", "StartMenu", "Settings/Panel"},
                          {"Canvas/Menu/ShopButton", "Shop", nullptr},
                          {"Canvas/Menu/GalleryButton", "Gallery", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto engine = StartMenuAt(1280, 720);
        ASSERT_NE(engine, nullptr);
        engine->Frame(1.0f / 60);
        ASSERT_TRUE(engine->GetServices().ui->Click(c.button));
        for (int i = 0; i < 5; ++i) engine->Frame(1.0f / 60);
        platform::Scene& scene = engine->GetScene();
        EXPECT_EQ(scene.ActiveSceneName(), c.scene);
        if (c.shown) {
            platform::SceneObject* shown = scene.FindPath(c.shown);
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->ActiveInHierarchy());
        }
    }
}

// While Play's loading screen is up it covers the whole menu: a tap where the
// reset or a level button lies reaches neither, and the first level opens.
TEST(StartMenuLayout, TheLoadingScreenCoversEveryButtonBehindIt) {
    for (const char* behind : {"LevelMenus/Reset", "LevelMenus/Strip/L02"}) {
        SCOPED_TRACE(behind);
        std::unique_ptr<platform::Engine> engine = StartMenuAt(1280, 720);
        ASSERT_NE(engine, nullptr);
        platform::Scene& scene = engine->GetScene();
        engine->GetServices().store->SetInt("levelAt", 4);
        engine->Frame(1.0f / 60);
        platform::UiSystem& ui = *engine->GetServices().ui;
        std::optional<platform::RectPixels> rect = ui.RectOf(*scene.FindPath(behind));
        ASSERT_TRUE(rect.has_value()) << "shown on the menu";
        ASSERT_TRUE(ui.Click("Canvas/Menu/Play"));
        for (int i = 0; i < 3; ++i) engine->Frame(1.0f / 60);
        ASSERT_EQ(scene.ActiveSceneName(), "StartMenu") << "the loading screen is up";
        std::vector<platform::Vec2> touches{{rect->x + rect->w / 2, rect->y + rect->h / 2}};
        engine->SetInputHook([&](platform::Input& input) { input.SetTouches(touches); });
        engine->Frame(1.0f / 60);
        touches.clear();
        for (int i = 0; i < 40 && scene.ActiveSceneName() == "StartMenu"; ++i)
            engine->Frame(1.0f / 60);
        EXPECT_EQ(scene.ActiveSceneName(), "RezirEderi-Level-1");
        EXPECT_EQ(engine->GetServices().store->GetInt("levelAt", 0), 4) << "the progress kept";
    }
}
