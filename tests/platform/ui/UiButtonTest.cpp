#include <gtest/gtest.h>

#include "UiProbe.h"
#include "UiTestSupport.h"
#include "support/HostileFiles.h"
#include "support/TempDir.h"
#include "platform/ui/Button.h"

using uitest::UiGame;
using uitest::UiProbe;

namespace {

// A menu: three buttons in a column (Play above Options above Quit), each bound to
// the probe on "Logic", and a full-screen panel that can cover them.
const char* kMenu = R"({"objects": [
  {"name": "Logic", "components": {"UiProbe": {}}},
  {"name": "Menu", "children": [
    {"name": "Play", "components": {"UiRect": {"anchoredPosition": [0, -150], "size": [300, 80]}, "Image": {},
      "Button": {"onClick": [{"target": "Logic", "operation": "Level", "argument": 3}]}}},
    {"name": "Options", "components": {"UiRect": {"anchoredPosition": [0, 0], "size": [300, 80]}, "Image": {},
      "Button": {"onClick": [{"target": "Logic", "operation": "Named", "argument": "options"},
                             {"target": "Logic", "operation": "Volume", "argument": 2}]}}},
    {"name": "Quit", "components": {"UiRect": {"anchoredPosition": [0, 150], "size": [300, 80]}, "Image": {},
      "Button": {"onClick": [{"target": "Logic", "operation": "Hit"}]}}},
    {"name": "Locked", "components": {"UiRect": {"anchoredPosition": [400, 0], "size": [100, 80]}, "Image": {},
      "Button": {"interactable": false, "onClick": [{"target": "Logic", "operation": "Hit"}]}}},
    {"name": "Closed", "active": false, "children": [
      {"name": "Inside", "components": {"UiRect": {}, "Image": {},
        "Button": {"onClick": [{"target": "Logic", "operation": "Hit"}]}}}]}
  ]},
  {"name": "Cover", "active": false, "components": {"UiRect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                                                    "Image": {"color": [0, 0, 0, 0.5]}}}
]})";

std::vector<std::string> Calls(const UiGame& game) { return game.Get<UiProbe>("Logic")->calls; }

}  // namespace

// A scripted click presses the button at that path and calls its bound operations,
// in order, with their arguments (an integer given to a float operation arrives as
// a float); a path that names no pressable button does nothing and is logged.
TEST(UiSystemButtons, ScriptedClickByPath) {
    struct Case {
        const char* path;
        std::vector<std::string> calls;
        const char* logged;  // nullptr: no log line
    };
    const Case cases[] = {
        {"Menu/Play", {"Level 3"}, nullptr},
        {"Menu/Options", {"Named options", "Volume 2.000000"}, nullptr},
        {"Menu/Quit", {"Hit"}, nullptr},
        {"Menu/Locked", {}, "click \"Menu/Locked\": the button is not interactable"},
        {"Menu/Closed/Inside", {}, "click \"Menu/Closed/Inside\": the button is not active"},
        {"Menu/Nowhere", {}, "click \"Menu/Nowhere\": there is no such object"},
        {"Logic", {}, "click \"Logic\": the object has no Button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        UiGame game;
        game.Load(kMenu);
        game.Script(std::string(R"({"events": [{"frame": 2, "click": ")") + c.path + "\"}]}");
        game.Frames(2);
        EXPECT_TRUE(Calls(game).empty()) << "nothing before its frame";
        game.Frames(2);
        EXPECT_EQ(Calls(game), c.calls);
        if (c.logged) EXPECT_TRUE(game.GetLog().Contains(c.logged));
        else EXPECT_FALSE(game.GetLog().Contains("click"));
    }
}

// A button that is switched off by code, or whose component is disabled, ignores
// presses from every route; handlers added in code run after the authored ones,
// and removing all handlers removes the authored ones too.
TEST(UiSystemButtons, CodeHandlersAndRemoval) {
    UiGame game;
    game.Load(kMenu);
    auto* quit = game.Get<platform::ui::Button>("Menu/Quit");
    std::vector<std::string> order;
    int first = quit->AddListener([&] { order.push_back("code " + std::to_string(Calls(game).size())); });
    // A handler that adds another: the new one runs from the next press on.
    quit->AddListener([&] { quit->AddListener([&] { order.push_back("late"); }); });
    EXPECT_TRUE(game.Ui().Click("Menu/Quit"));
    EXPECT_EQ(order, (std::vector<std::string>{"code 1"})) << "authored first, then code";
    EXPECT_TRUE(quit->HasListener(first));
    quit->RemoveListener(first);
    EXPECT_FALSE(quit->HasListener(first));

    quit->interactable = false;
    EXPECT_FALSE(game.Ui().Click("Menu/Quit"));
    quit->interactable = true;
    quit->SetEnabled(false);
    EXPECT_FALSE(game.Ui().Click("Menu/Quit"));
    EXPECT_TRUE(game.GetLog().Contains("click \"Menu/Quit\": the button is not enabled"));
    quit->SetEnabled(true);

    order.clear();
    quit->RemoveAllListeners();
    EXPECT_EQ(quit->HandlerCount(), 0u);
    EXPECT_TRUE(game.Ui().Click("Menu/Quit"));
    EXPECT_EQ(Calls(game), (std::vector<std::string>{"Hit"})) << "the authored handler went too";
    EXPECT_TRUE(order.empty());
}

// A tap presses a button when it lifts on it. A tap that slides off, one on a
// button that is not interactable, and one on a panel that covers the buttons do
// nothing. The mouse reaches the UI as a touch.
TEST(UiSystemButtons, TouchesPressButtons) {
    struct Case {
        const char* what;
        const char* events;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"tap on Play", R"([{"frame": 1, "touches": [[640, 210]]}, {"frame": 3, "touches": []}])", {"Level 3"}},
        {"press, move within, lift", R"([{"frame": 1, "touches": [[520, 200]]}, {"frame": 2, "touches": [[760, 230]]},
                                        {"frame": 3, "touches": []}])", {"Level 3"}},
        {"slides off before lifting", R"([{"frame": 1, "touches": [[640, 210]]}, {"frame": 2, "touches": [[640, 300]]},
                                          {"frame": 3, "touches": []}])", {}},
        {"begins beside, slides on", R"([{"frame": 1, "touches": [[640, 300]]}, {"frame": 2, "touches": [[640, 210]]},
                                         {"frame": 3, "touches": []}])", {}},
        {"not interactable", R"([{"frame": 1, "touches": [[1040, 360]]}, {"frame": 3, "touches": []}])", {}},
        {"two fingers, two buttons", R"([{"frame": 1, "touches": [[640, 210], [640, 510]]},
                                         {"frame": 3, "touches": [[640, 510]]}, {"frame": 5, "touches": []}])",
         {"Level 3", "Hit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiGame game;
        game.Load(kMenu);
        game.Script(std::string(R"({"events": )") + c.events + "}");
        game.Frames(2);
        EXPECT_TRUE(Calls(game).empty()) << "nothing while held";
        game.Frames(6);
        EXPECT_EQ(Calls(game), c.calls);
    }

    UiGame covered;
    covered.Load(kMenu);
    covered.Find("Cover")->SetActive(true);
    covered.Script(R"({"events": [{"frame": 1, "touches": [[640, 210]]}, {"frame": 3, "touches": []}]})");
    covered.Frames(6);
    EXPECT_TRUE(Calls(covered).empty()) << "the panel on top takes the touch";

    UiGame mouse;
    mouse.Load(kMenu);
    mouse.Frames(1);
    mouse.GetInput().SetMouseTouch(true, {640, 510});
    mouse.Frames(1);
    mouse.GetInput().SetMouseTouch(false, {640, 510});
    mouse.Frames(1);
    EXPECT_EQ(Calls(mouse), (std::vector<std::string>{"Hit"}));
}

// The quickest click, or a finger tap, lands and lifts within one frame: it still
// presses the button it landed on, once; on a button that is not interactable it
// does nothing.
TEST(UiSystemButtons, PressAndLiftInOneFrameIsOneClick) {
    struct Case {
        const char* device;
        platform::Vec2 at;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"mouse", {640, 210}, {"Level 3"}},
        {"finger", {640, 210}, {"Level 3"}},
        {"mouse", {640, 510}, {"Hit"}},
        {"finger", {1040, 360}, {}},  // Locked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " at " + std::to_string(c.at.y));
        UiGame game;
        game.Load(kMenu);
        game.QuickPress(c.device, 2, c.at);
        game.Frames(2);
        EXPECT_TRUE(Calls(game).empty()) << "nothing before its frame";
        game.Frames(1);
        EXPECT_EQ(Calls(game), c.calls) << "pressed in the frame of the click";
        game.Frames(3);
        EXPECT_EQ(Calls(game), c.calls) << "and only once";
    }
}

// Arrows or w/s select and Return or space presses, while no on-screen controls
// show; during play (a joystick on screen) the same keys leave the menu alone.
TEST(UiSystemButtons, KeyboardNavigation) {
    UiGame game;
    game.Load(kMenu);
    game.Script(R"({"events": [
      {"frame": 1, "keys_down": ["return"], "keys_up": ["return"]},
      {"frame": 2, "keys_down": ["down"], "keys_up": ["down"]},
      {"frame": 3, "keys_down": ["s"], "keys_up": ["s"]},
      {"frame": 4, "keys_down": ["return"], "keys_up": ["return"]},
      {"frame": 5, "keys_down": ["down"], "keys_up": ["down"]},
      {"frame": 6, "keys_down": ["down"], "keys_up": ["down"]},
      {"frame": 7, "keys_down": ["right"], "keys_up": ["right"]},
      {"frame": 8, "keys_down": ["space"], "keys_up": ["space"]},
      {"frame": 9, "keys_down": ["w"], "keys_up": ["w"]},
      {"frame": 10, "keys_down": ["up"], "keys_up": ["up"]},
      {"frame": 11, "keys_down": ["return"], "keys_up": ["return"]}
    ]})");
    game.Frames(2);
    EXPECT_TRUE(Calls(game).empty()) << "Return with nothing selected presses nothing";
    game.Frames(1);
    ASSERT_NE(game.Ui().Selected(), nullptr);
    EXPECT_EQ(game.Ui().Selected()->Object().name, "Play") << "the first move selects the first button";
    game.Frames(2);
    EXPECT_EQ(Calls(game), (std::vector<std::string>{"Named options", "Volume 2.000000"}));
    game.Frames(3);
    EXPECT_EQ(game.Ui().Selected()->Object().name, "Quit") << "no wrap below the last; the locked button is skipped";
    game.Frames(1);
    EXPECT_EQ(Calls(game).back(), "Hit");
    game.Frames(3);
    EXPECT_EQ(Calls(game).back(), "Level 3") << "w and up move up";

    UiGame playing;
    ASSERT_EQ(playing.TryLoad(R"({"objects": [
      {"name": "Logic", "components": {"UiProbe": {}}},
      {"name": "Play", "components": {"UiRect": {}, "Image": {},
        "Button": {"onClick": [{"target": "Logic", "operation": "Hit"}]}}},
      {"name": "Stick", "components": {"UiRect": {"anchoredPosition": [-400, 200]}, "OnScreenJoystick": {}}}
    ]})"), "");
    playing.Script(R"({"events": [{"frame": 1, "keys_down": ["down"]}, {"frame": 2, "keys_down": ["return"]}]})");
    playing.Frames(4);
    EXPECT_EQ(playing.Ui().Selected(), nullptr);
    EXPECT_TRUE(Calls(playing).empty());
    playing.Find("Stick")->SetActive(false);
    playing.Script(R"({"events": [{"frame": 5, "keys_down": ["s"]}, {"frame": 6, "keys_down": ["space"]}]})");
    playing.Frames(4);
    EXPECT_EQ(Calls(playing), (std::vector<std::string>{"Hit"})) << "with the controls gone the menu keys work";
}

// A button's look follows its state: normal, selected, pressed, not interactable.
TEST(UiSystemButtons, LooksShowTheState) {
    UiGame game;
    game.Load(kMenu);
    auto shade = [&](const char* path) {
        platform::RectPixels r = game.RectOf(path);
        return uitest::PixelAt(game.Draw(), r.x + r.w / 2, r.y + r.h / 2).r;
    };
    int normal = shade("Menu/Quit");
    EXPECT_GT(normal, 240);
    EXPECT_LT(shade("Menu/Locked"), normal / 2 + 10) << "not interactable: dim and half transparent";
    game.Ui().Select(game.Get<platform::ui::Button>("Menu/Quit"));
    int selected = shade("Menu/Quit");
    EXPECT_LT(selected, normal);
    game.Script(R"({"events": [{"frame": 1, "touches": [[640, 510]]}]})");
    game.Frames(2);
    EXPECT_LT(shade("Menu/Quit"), selected) << "pressed";
}

// The mouse cursor's visibility is recorded headless; game code sets it.
TEST(UiSystemButtons, CursorVisibility) {
    UiGame game;
    game.Load(R"({"objects": [
      {"name": "Logic", "components": {"UiProbe": {}}},
      {"name": "Go", "components": {"UiRect": {}, "Button": {"onClick": [{"target": "Logic", "operation": "HideCursor"}]}}}
    ]})");
    EXPECT_TRUE(game.Ui().CursorVisible());
    game.Ui().Click("Go");
    EXPECT_FALSE(game.Ui().CursorVisible());
    game.Ui().SetCursorVisible(true);
    EXPECT_TRUE(game.Ui().CursorVisible());
}

// Handlers are checked when the file loads: the target must declare the operation
// and the argument must suit it; other UI data is checked too.
TEST(UiSystemButtons, BrokenUiDataIsALoadError) {
    struct Case {
        const char* components;
        const char* error;
    };
    const Case cases[] = {
        {R"("Button": {"onClick": [{"target": "Logic", "operation": "Fly"}]})",
         "object \"Logic\" has no component with the operation \"Fly\""},
        {R"("Button": {"onClick": [{"target": "Logic", "operation": "Level"}]})",
         "operation \"Level\" takes an integer argument, the handler gives no argument"},
        {R"("Button": {"onClick": [{"target": "Logic", "operation": "Hit", "argument": 1}]})",
         "operation \"Hit\" takes no argument"},
        {R"("Button": {"onClick": [{"target": "Logic", "operation": "Level", "argument": 1.5}]})",
         "takes an integer argument, the handler gives a number argument"},
        {R"("Button": {"onClick": [{"target": "Nobody", "operation": "Hit"}]})", "Nobody"},
        {R"("Button": {"onClick": [{"target": "Logic", "operation": "Hit", "when": 1}]})", "unknown key of a handler"},
        {R"("Slider": {"onValueChanged": [{"target": "Logic", "operation": "Named"}]})", "takes a string argument"},
        {R"("OnScreenButton": {"button": "Fly"})", "expected one of \"Jump\", \"Down\", \"Shoot\""},
        {R"("Image": {"sprite": "sprites/none.png"})", "cannot find a picture \"sprites/none.png\""},
        {R"("Image": {"sprite": "../secret.png"})", "expected a picture path below assets/"},
        {R"("Text": {"font": "fonts/none.ttf"})", "cannot find a font \"fonts/none.ttf\""},
        {R"("Text": {"alignment": "middle"})", "expected one of \"left\", \"center\", \"right\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        UiGame game;
        std::string error = game.TryLoad(std::string(R"({"objects": [
          {"name": "Logic", "components": {"UiProbe": {}}},
          {"name": "Bad", "components": {"UiRect": {}, )") + c.components + "}}]}");
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find(".json: /objects/1/components/"), std::string::npos) << "names the file and the place: " << error;
    }
}

// A picture or font that is there but cannot be used fails the load with its file
// and the reason, as a missing one does, instead of drawing nothing later.
TEST(UiSystemButtons, PictureOrFontThatCannotBeUsedIsALoadError) {
    testing_support::TempDir assets;
    assets.WriteFile("fonts/garbage.ttf", std::string(2000, 'x'));
    assets.WriteFile("fonts/empty.ttf", "");
    ASSERT_TRUE(testing_support::MakeFifo(assets.File("fonts/fifo.ttf")));
    assets.WriteFile("sprites/torn.png", "\x89PNG\r\n\x1A\n" + std::string(100, 'x'));
    assets.WriteFile("sprites/claims.png", testing_support::PngHeaderClaiming(60000, 60000));
    const struct {
        const char* components;
        std::string error;
    } cases[] = {
        {R"("Text": {"font": "fonts/garbage.ttf"})", assets.File("fonts/garbage.ttf") + ": not a usable font"},
        {R"("Text": {"font": "fonts/empty.ttf"})", assets.File("fonts/empty.ttf") + ": an empty file"},
        {R"("Text": {"font": "fonts/fifo.ttf"})", "cannot find a font \"fonts/fifo.ttf\""},
        {R"("Image": {"sprite": "sprites/torn.png"})", assets.File("sprites/torn.png") + ": damaged PNG"},
        {R"("Image": {"sprite": "sprites/claims.png"})", assets.File("sprites/claims.png") + ": 60000x60000 pixels"},
    };
    UiGame game(1280, 720, assets.path.string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.components);
        std::string error = game.TryLoad(std::string(R"({"objects": [
          {"name": "Bad", "components": {"UiRect": {}, )") + c.components + "}}]}");
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find(".json: /objects/0/components/"), std::string::npos) << "names the file and the place: " << error;
    }
}
