#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "progress/keys.h"
#include "support/Harness.h"
#include "support/MenuKeys.h"

using namespace platform;
using testing_support::FocusedPath;
using testing_support::Harness;
using testing_support::Keys;
using testing_support::Ui;

namespace {

bool Shown(Harness& h, const char* path) {
    SceneObject* o = h.Find(path);
    return o && o->ActiveInHierarchy();
}

// A panel of a shipped scene as a player meets it: opened by keys or by the game
// itself (the game-over and level-complete panels, by what play does).
struct Opened {
    const char* scene;
    const char* keys;      // from the scene's first frames
    const char* switchOn;  // an object the test switches on as play would, or null
};

void Open(Harness& h, const Opened& at) {
    h.LoadShipped(at.scene);
    h.RunFrames(3);
    if (at.switchOn) {
        h.Find(at.switchOn)->SetActive(true);
        h.scene->SetTimeScale(0);
        h.RunFrames(2);
    }
    Keys(h, at.keys);
}

// The buttons and sliders a player could use now: shown and interactable.
std::vector<std::string> Usable(Harness& h) {
    std::vector<std::string> paths;
    h.scene->ForEachObject([&](SceneObject& o) {
        if (!o.ActiveInHierarchy()) return;
        auto* button = o.GetComponent<ui::Button>();
        auto* slider = o.GetComponent<ui::Slider>();
        if ((button && button->interactable && button->Enabled()) ||
            (slider && slider->interactable))
            paths.push_back(o.Path());
    });
    return paths;
}

bool Under(const std::string& path, const std::string& prefix) {
    return path.rfind(prefix, 0) == 0;
}

}  // namespace

// What scripted keys and gamepad presses reach in every panel of every shipped
// scene: the focus each sequence ends on and what it did. Escape, Backspace and B
// close the top panel (or leave the shop and the gallery), and nothing reaches a
// control behind the panel: → then Return in the level select (the level to the
// right still locked) opens the first level instead of quitting, four ↓ in the settings end on Done
// instead of a web link, and ↓ on the game-over and level-complete panels never lands on the camera
// button.
TEST(MenuKeys, EverySequenceReachesOnlyTheTopPanel) {
    struct Case {
        Opened at;
        const char* keys;
        const char* focused;  // the focus afterwards ("" none)
        const char* scene;    // the scene afterwards
        const char* shown;    // an object shown afterwards, or null
        const char* hidden;   // an object hidden afterwards, or null
    };
    const Opened menu{"StartMenu", "", nullptr}, levels{"StartMenu", "down return", nullptr},
        settings{"StartMenu", "down down return", nullptr}, question{"StartMenu", "p", nullptr},
        shop{"Shop", "", nullptr}, gallery{"Gallery", "", nullptr},
        play{"RezirEderi-Level-1", "", nullptr}, paused{"RezirEderi-Level-1", "escape", nullptr},
        over{"RezirEderi-Level-1", "", "/HUD/GameOver"},
        won{"RezirEderi-Level-1", "", "/HUD/WinScreen"}, sample{"Sample", "", nullptr};
    const Case cases[] = {
        {menu, "", "Canvas/Menu/Play", "StartMenu", nullptr, nullptr},
        {menu, "return", "", "RezirEderi-Level-1", nullptr, nullptr},
        {menu, "down", "Canvas/Menu/LevelSelectButton", "StartMenu", nullptr, nullptr},
        {levels, "", "LevelMenus/Panel/Frame/Level1", "StartMenu", "LevelMenus/Panel", nullptr},
        {levels, "right return", "", "RezirEderi-Level-1", nullptr, nullptr},
        {levels, "up return", "Canvas/Menu/LevelSelectButton", "StartMenu", nullptr,
         "LevelMenus/Panel"},
        {levels, "escape", "Canvas/Menu/LevelSelectButton", "StartMenu", nullptr,
         "LevelMenus/Panel"},
        {levels, "backspace", "Canvas/Menu/LevelSelectButton", "StartMenu", nullptr,
         "LevelMenus/Panel"},
        {levels, "pad:b", "Canvas/Menu/LevelSelectButton", "StartMenu", nullptr,
         "LevelMenus/Panel"},
        {levels, "return", "", "RezirEderi-Level-1", nullptr, nullptr},
        {settings, "", "Settings/Panel/Frame/Volume", "StartMenu", "Settings/Panel", nullptr},
        {settings, "down down down down", "Settings/Panel/Frame/WindowSize", "StartMenu",
         "Settings/Panel", nullptr},
        {settings, "down down down down down down down", "Settings/Panel/Frame/Close", "StartMenu",
         "Settings/Panel", nullptr},
        {settings, "down down down down down down down return", "Canvas/Menu/SettingsButton",
         "StartMenu", nullptr, "Settings/Panel"},
        // The controls page covers the settings: back closes it alone.
        {settings, "down down down down down down down left left return",
         "Settings/Panel/ControlsPage/Controls/Frame/Rows/Left/Keys", "StartMenu",
         "Settings/Panel/ControlsPage/Controls", nullptr},
        {settings, "down down down down down down down left left return escape",
         "Settings/Panel/Frame/ControlsButton", "StartMenu", "Settings/Panel",
         "Settings/Panel/ControlsPage/Controls"},
        {settings, "escape", "Canvas/Menu/SettingsButton", "StartMenu", nullptr, "Settings/Panel"},
        {question, "", "EraseQuestion/Panel/Frame/No", "StartMenu", "EraseQuestion/Panel", nullptr},
        {question, "left", "EraseQuestion/Panel/Frame/Yes", "StartMenu", "EraseQuestion/Panel",
         nullptr},
        {question, "up down down right right", "EraseQuestion/Panel/Frame/No", "StartMenu",
         "EraseQuestion/Panel", nullptr},
        {question, "return", "Canvas/Menu/Play", "StartMenu", nullptr, "EraseQuestion/Panel"},
        {question, "escape", "Canvas/Menu/Play", "StartMenu", nullptr, "EraseQuestion/Panel"},
        {shop, "", "Shop/Previous", "Shop", nullptr, nullptr},
        {shop, "escape", "Canvas/Menu/Play", "StartMenu", nullptr, nullptr},
        {shop, "pad:b", "Canvas/Menu/Play", "StartMenu", nullptr, nullptr},
        {gallery, "", "Gallery/Previous", "Gallery", nullptr, nullptr},
        {gallery, "backspace", "Canvas/Menu/Play", "StartMenu", nullptr, nullptr},
        {play, "down up left right return space", "", "RezirEderi-Level-1", nullptr,
         "HUD/PauseMenu"},
        {paused, "", "HUD/PauseMenu/Frame/Resume", "RezirEderi-Level-1", "HUD/PauseMenu", nullptr},
        {paused, "down down down down", "HUD/PauseMenu/Frame/Quit", "RezirEderi-Level-1",
         "HUD/PauseMenu", nullptr},
        // The same settings page over the pause menu; back comes back to the pause menu.
        {paused, "down return", "HUD/Settings/Panel/Frame/Volume", "RezirEderi-Level-1",
         "HUD/Settings/Panel", nullptr},
        {paused, "down return escape", "HUD/PauseMenu/Frame/Settings", "RezirEderi-Level-1",
         "HUD/PauseMenu", "HUD/Settings/Panel"},
        {paused, "escape", "", "RezirEderi-Level-1", nullptr, "HUD/PauseMenu"},
        {paused, "return", "", "RezirEderi-Level-1", nullptr, "HUD/PauseMenu"},
        {paused, "pad:a", "", "RezirEderi-Level-1", nullptr, "HUD/PauseMenu"},
        {over, "", "HUD/GameOver/Frame/Restart", "RezirEderi-Level-1", "HUD/GameOver", nullptr},
        {over, "down", "HUD/GameOver/Frame/Home", "RezirEderi-Level-1", "HUD/GameOver", nullptr},
        {over, "escape", "HUD/GameOver/Frame/Restart", "RezirEderi-Level-1", "HUD/GameOver",
         "HUD/PauseMenu"},
        {won, "", "HUD/WinScreen/Frame/Next", "RezirEderi-Level-1", "HUD/WinScreen", nullptr},
        {won, "down down down", "HUD/WinScreen/Frame/Home", "RezirEderi-Level-1", "HUD/WinScreen",
         nullptr},
        {won, "escape", "HUD/WinScreen/Frame/Next", "RezirEderi-Level-1", "HUD/WinScreen",
         "HUD/PauseMenu"},
        {sample, "", "HUD/DropButton", "Sample", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.at.scene) +
                     (c.at.switchOn ? std::string(" ") + c.at.switchOn : "") + " [" + c.at.keys +
                     "] then [" + c.keys + "]");
        Harness h;
        Open(h, c.at);
        Keys(h, c.keys);
        h.RunFrames(30);  // past the loading screen's least time, should a level be opening
        EXPECT_EQ(FocusedPath(h), c.focused);
        EXPECT_EQ(h.scene->ActiveSceneName(), c.scene);
        if (c.shown) {
            EXPECT_TRUE(Shown(h, c.shown)) << c.shown;
        }
        if (c.hidden) {
            EXPECT_FALSE(Shown(h, c.hidden)) << c.hidden;
        }
        EXPECT_FALSE(h.scene->QuitRequested());
        EXPECT_FALSE(h.log.Contains("Opening")) << "no web link";
        EXPECT_FALSE(h.log.Contains("ScreenShot Captured")) << "no picture";
    }
}

// From the focus each panel opens with, the arrows and the d-pad reach every
// usable control of the panel, and none of the scene's others: every sequence of
// moves is a path in this graph of focus and direction.
TEST(MenuKeys, ArrowsReachEveryControlOfThePanelAndNothingElse) {
    struct Case {
        Opened at;
        const char* panel;  // the panel's controls lie below this path; "" the whole screen
    };
    const Case cases[] = {
        {{"StartMenu", "", nullptr}, ""},
        {{"StartMenu", "down return", nullptr}, "LevelMenus/Panel/"},
        {{"StartMenu", "down down return", nullptr}, "Settings/Panel/"},
        {{"StartMenu", "p", nullptr}, "EraseQuestion/Panel/"},
        {{"Shop", "", nullptr}, ""},
        {{"Gallery", "", nullptr}, ""},
        {{"RezirEderi-Level-1", "escape", nullptr}, "HUD/PauseMenu/"},
        {{"RezirEderi-Level-1", "", "/HUD/GameOver"}, "HUD/GameOver/"},
        {{"RezirEderi-Level-1", "", "/HUD/WinScreen"}, "HUD/WinScreen/"},
        {{"Sample", "", nullptr}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.at.scene) + " " + c.panel);
        Harness h;
        Open(h, c.at);
        std::string first = FocusedPath(h);
        ASSERT_FALSE(first.empty());
        std::set<std::string> reached{first};
        std::vector<std::string> todo{first};
        while (!todo.empty()) {
            std::string from = todo.back();
            todo.pop_back();
            for (const char* key :
                 {"up", "down", "left", "right", "pad:up", "pad:down", "pad:left", "pad:right"}) {
                Ui(h).Focus(h.Find("/" + from));
                Keys(h, key);
                std::string to = FocusedPath(h);
                if (reached.insert(to).second) todo.push_back(to);
            }
        }
        std::set<std::string> expected;
        for (const std::string& path : Usable(h))
            if (Under(path, c.panel)) expected.insert(path);
        EXPECT_EQ(reached, expected);
        EXPECT_EQ(h.scene->ActiveSceneName(), c.at.scene) << "moving the focus presses nothing";
    }
}

// In a level the keys are the hero's while no panel is open: space and the arrows
// play him. Once the pause menu is up they are the menu's: Return on Resume
// resumes, and the space that presses Resume gives no jump afterwards.
TEST(MenuKeys, InALevelTheKeysPlayTheHeroUntilAPanelOpens) {
    Harness h;
    h.LoadShipped("RezirEderi-Level-1");
    h.RunFrames(60);
    SceneObject* hero = h.scene->FindWithTag("Player");
    ASSERT_NE(hero, nullptr);
    h.PressKey(Key::Space);
    h.RunFrames(1);
    h.ReleaseKey(Key::Space);
    EXPECT_GT(hero->GetComponent<Rigidbody2D>()->Velocity().y, 1) << "space jumps";
    h.RunFrames(90);
    float x = hero->GetTransform().Position().x;
    h.PressKey(Key::Right);
    h.RunFrames(30);
    h.ReleaseKey(Key::Right);
    EXPECT_GT(hero->GetTransform().Position().x, x + 1) << "the arrow runs";
    h.RunFrames(60);

    Keys(h, "escape");
    ASSERT_EQ(FocusedPath(h), "HUD/PauseMenu/Frame/Resume");
    Keys(h, "space");
    EXPECT_FALSE(Shown(h, "HUD/PauseMenu"));
    EXPECT_EQ(h.scene->TimeScale(), 1);
    h.RunFrames(2);
    EXPECT_LT(hero->GetComponent<Rigidbody2D>()->Velocity().y, 1)
        << "the space that resumed made no jump";
}

// Erasing the progress asks first, from the Reset button and from P alike, with No
// taking the focus: only Yes erases, and then every key of the store goes, the
// volume with the rest, and the level buttons lock.
TEST(MenuKeys, ErasingTheProgressAsksFirst) {
    struct Case {
        const char* open;    // "reset": the Reset button, by a click; "p": the key
        const char* answer;  // keys, or "click:" and the button of the question clicked
        bool erased;
    };
    const Case cases[] = {
        {"reset", "", false},
        {"reset", "return", false},
        {"reset", "escape", false},
        {"reset", "left return", true},
        {"reset", "click:Yes", true},
        {"reset", "click:No", false},
        {"p", "", false},
        {"p", "space", false},
        {"p", "pad:b", false},
        {"p", "left pad:a", true},
        {"p", "backspace", false},
        {"p", "p return", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.open) + " then [" + c.answer + "]");
        Harness h;
        h.store.SetInt(varnok::keys::NumberOfCoins, 120);
        h.store.SetInt(varnok::keys::LevelAt, 4);
        h.store.SetInt("FireBullet", 1);
        h.store.SetFloat(varnok::keys::MusicVolume, 0.8f);
        h.LoadShipped("StartMenu");
        h.RunFrames(3);
        ASSERT_TRUE(h.Get<ui::Button>("LevelMenus/Strip/L03")->interactable);
        if (std::string(c.open) == "reset") {
            ASSERT_TRUE(Ui(h).Click("LevelMenus/Reset"));
            h.RunFrames(2);
        } else {
            Keys(h, "p");
        }
        EXPECT_TRUE(Shown(h, "EraseQuestion/Panel"));
        EXPECT_EQ(FocusedPath(h), "EraseQuestion/Panel/Frame/No");
        EXPECT_TRUE(h.store.HasKey(varnok::keys::NumberOfCoins)) << "nothing erased by asking";
        std::string answer = c.answer;
        if (answer.rfind("click:", 0) == 0) {
            ASSERT_TRUE(Ui(h).Click("EraseQuestion/Panel/Frame/" + answer.substr(6)));
            h.RunFrames(2);
        } else {
            Keys(h, answer);
        }
        if (answer.empty()) {
            EXPECT_TRUE(Shown(h, "EraseQuestion/Panel")) << "the question waits for an answer";
        } else {
            EXPECT_FALSE(Shown(h, "EraseQuestion/Panel"));
        }
        for (const char* key : {varnok::keys::NumberOfCoins, varnok::keys::LevelAt, "FireBullet",
                                varnok::keys::MusicVolume})
            EXPECT_EQ(h.store.HasKey(key), !c.erased) << key;
        EXPECT_EQ(h.Get<ui::Button>("LevelMenus/Strip/L03")->interactable, !c.erased);
    }
}
