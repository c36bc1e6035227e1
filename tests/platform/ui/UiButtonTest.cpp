#include <gtest/gtest.h>

#include <sstream>

#include "UiProbe.h"
#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "support/HostileFiles.h"
#include "support/TempDir.h"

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

std::vector<std::string> Calls(const UiGame& game) {
    return game.Get<UiProbe>("Logic")->calls;
}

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
        if (c.logged)
            EXPECT_TRUE(game.GetLog().Contains(c.logged));
        else
            EXPECT_FALSE(game.GetLog().Contains("click"));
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
    int first =
        quit->AddListener([&] { order.push_back("code " + std::to_string(Calls(game).size())); });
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
        {"tap on Play",
         R"([{"frame": 1, "touches": [[640, 210]]}, {"frame": 3, "touches": []}])",
         {"Level 3"}},
        {"press, move within, lift",
         R"([{"frame": 1, "touches": [[520, 200]]}, {"frame": 2, "touches": [[760, 230]]},
                                        {"frame": 3, "touches": []}])",
         {"Level 3"}},
        {"slides off before lifting",
         R"([{"frame": 1, "touches": [[640, 210]]}, {"frame": 2, "touches": [[640, 300]]},
                                          {"frame": 3, "touches": []}])",
         {}},
        {"begins beside, slides on",
         R"([{"frame": 1, "touches": [[640, 300]]}, {"frame": 2, "touches": [[640, 210]]},
                                         {"frame": 3, "touches": []}])",
         {}},
        {"not interactable",
         R"([{"frame": 1, "touches": [[1040, 360]]}, {"frame": 3, "touches": []}])",
         {}},
        {"two fingers, two buttons",
         R"([{"frame": 1, "touches": [[640, 210], [640, 510]]},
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
    covered.Script(
        R"({"events": [{"frame": 1, "touches": [[640, 210]]}, {"frame": 3, "touches": []}]})");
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

namespace {

// A menu screen (a panel of the whole scene) with a column of buttons, a slider,
// one button that is switched off and one that is hidden, a button outside every
// panel, and a question panel that can open over all of it (No first, No on back).
const char* kPanels = R"({"objects": [
  {"name": "Logic", "components": {"UiProbe": {}}},
  {"name": "Menu", "components": {"Panel": {"wholeScene": true}}, "children": [
    {"name": "Play", "components": {"UiRect": {"anchoredPosition": [0, -150], "size": [300, 80]}, "Image": {},
      "Button": {"onClick": [{"target": "Logic", "operation": "Named", "argument": "play"}]}}},
    {"name": "Options", "components": {"UiRect": {"anchoredPosition": [0, 0], "size": [300, 80]}, "Image": {},
      "Button": {"onClick": [{"target": "Logic", "operation": "Named", "argument": "options"}]}}},
    {"name": "Quit", "components": {"UiRect": {"anchoredPosition": [0, 150], "size": [300, 80]}, "Image": {},
      "Button": {"onClick": [{"target": "Logic", "operation": "Named", "argument": "quit"}]}}},
    {"name": "Locked", "components": {"UiRect": {"anchoredPosition": [400, 0], "size": [100, 80]}, "Image": {},
      "Button": {"interactable": false, "onClick": [{"target": "Logic", "operation": "Named", "argument": "locked"}]}}},
    {"name": "Hidden", "active": false, "components": {"UiRect": {"anchoredPosition": [400, 150], "size": [100, 80]},
      "Image": {}, "Button": {"onClick": [{"target": "Logic", "operation": "Named", "argument": "hidden"}]}}},
    {"name": "Volume", "components": {"UiRect": {"anchoredPosition": [-400, 0], "size": [200, 40]},
      "Slider": {"value": 0.5, "onValueChanged": [{"target": "Logic", "operation": "Volume"}]}}}
  ]},
  {"name": "Outside", "components": {"UiRect": {"anchoredPosition": [0, 260], "size": [200, 60]}, "Image": {},
    "Button": {"onClick": [{"target": "Logic", "operation": "Named", "argument": "outside"}]}}},
  {"name": "Question", "active": false, "components": {
    "UiRect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, "Image": {"color": [0, 0, 0, 0.6]},
    "Panel": {"firstSelected": "Question/No", "cancelButton": "Question/No"}}, "children": [
    {"name": "Yes", "components": {"UiRect": {"anchoredPosition": [-150, 0], "size": [200, 80]}, "Image": {},
      "Button": {"onClick": [{"target": "Logic", "operation": "Named", "argument": "yes"}]}}},
    {"name": "No", "components": {"UiRect": {"anchoredPosition": [150, 0], "size": [200, 80]}, "Image": {},
      "Button": {"onClick": [{"target": "Logic", "operation": "Named", "argument": "no"}]}}}
  ]}
]})";

std::string Focused(const UiGame& game) {
    platform::SceneObject* o = game.Ui().Focused();
    return o ? o->name : "";
}

}  // namespace

// The keyboard and the gamepad drive the top panel only: its first control has
// the focus from the start, the arrows and the d-pad move it by position among the
// controls that are shown and interactable, left and right step a slider, Return,
// space or A press, Escape, Backspace or B press the cancel button. A control of
// the panel below, hidden or switched off is never reached.
TEST(UiSystemButtons, KeyboardAndGamepadDriveTheTopPanel) {
    struct Case {
        const char* what;
        bool question;  // the question is open
        const char*
            keys;  // one tap a frame, from frame 1: a key name, or "pad:" and a gamepad button
        const char* focused;  // at the end
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"the first control has the focus", false, "", "Play", {}},
        {"Return presses it at once", false, "return", "Play", {"Named play"}},
        {"space and A press too", false, "space pad:a", "Play", {"Named play", "Named play"}},
        {"down the column, no wrap", false, "down down down down", "Outside", {}},
        {"w and s, up and down", false, "s s w", "Options", {}},
        {"the switched-off button is passed over", false, "down right", "Options", {}},
        {"the hidden one is never reached", false, "down down right right", "Quit", {}},
        {"left reaches the slider", false, "down left", "Volume", {}},
        {"left and right step the focused slider",
         false,
         "down left left right right right",
         "Volume",
         {"Volume 0.400000", "Volume 0.500000", "Volume 0.600000", "Volume 0.700000"}},
        {"the d-pad moves, A presses",
         false,
         "pad:down pad:down pad:up pad:a",
         "Options",
         {"Named options"}},
        {"the control outside every panel belongs to the screen",
         false,
         "down down down return",
         "Outside",
         {"Named outside"}},
        {"back with no cancel button does nothing", false, "escape backspace pad:b", "Play", {}},
        {"the question opens on No", true, "", "No", {}},
        {"Return on No answers no", true, "return", "No", {"Named no"}},
        {"left to Yes, Return", true, "left return", "Yes", {"Named yes"}},
        {"the question's arrows stay in it",
         true,
         "up up down down down left left left",
         "Yes",
         {}},
        {"Escape, Backspace and B press No",
         true,
         "escape backspace pad:b",
         "No",
         {"Named no", "Named no", "Named no"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiGame game;
        game.Load(kPanels);
        if (c.question) game.Find("Question")->SetActive(true);
        std::string events;
        int frame = 1;
        std::istringstream keys(c.keys);
        for (std::string key; keys >> key; frame += 2) {
            bool pad = key.rfind("pad:", 0) == 0;
            std::string name = pad ? key.substr(4) : key;
            const char* down = pad ? "pad_down" : "keys_down";
            const char* up = pad ? "pad_up" : "keys_up";
            events += (events.empty() ? "" : ",") + std::string("{\"frame\": ") +
                      std::to_string(frame) + ", \"" + down + "\": [\"" + name +
                      "\"]}, {\"frame\": " + std::to_string(frame + 1) + ", \"" + up + "\": [\"" +
                      name + "\"]}";
        }
        game.Script("{\"events\": [" + events + "]}");
        game.Frames(frame + 1);
        EXPECT_EQ(Focused(game), c.focused);
        EXPECT_EQ(Calls(game), c.calls);
        EXPECT_EQ(game.Get<UiProbe>("Logic")->jumpDowns, 0) << "the menu's keys reach nothing else";
    }
}

// Closing the question gives the focus back where it was; opening it again starts
// on No. Touches, clicks and scripted clicks on what the question covers go
// nowhere, and a control that goes while it has the focus hands it to the nearest.
TEST(UiSystemButtons, PanelsTakeTheFocusAndGiveItBack) {
    UiGame game;
    game.Load(kPanels);
    game.Frames(1);
    game.Ui().Focus(game.Find("Menu/Quit"));
    game.Frames(1);
    game.Find("Question")->SetActive(true);
    game.Frames(1);
    EXPECT_EQ(Focused(game), "No");
    game.Ui().Focus(game.Find("Question/Yes"));
    game.Find("Question")->SetActive(false);
    game.Frames(1);
    EXPECT_EQ(Focused(game), "Quit") << "back to the control of the screen";
    game.Find("Question")->SetActive(true);
    game.Frames(1);
    EXPECT_EQ(Focused(game), "No") << "a panel opened afresh starts on its first control";

    EXPECT_FALSE(game.Ui().Click("Menu/Play"));
    EXPECT_TRUE(game.GetLog().Contains("click \"Menu/Play\": a panel covers the button"));
    game.Script(
        R"({"events": [{"frame": 4, "touches": [[640, 510]]}, {"frame": 6, "touches": []}]})");
    game.Frames(4);
    game.QuickPress("mouse", 8, {640, 210});
    game.Frames(2);
    EXPECT_TRUE(Calls(game).empty()) << "a touch and a click on Quit and Play under the question";
    game.Find("Question")->SetActive(false);

    game.Frames(1);
    game.Ui().Focus(game.Find("Menu/Quit"));
    game.Frames(1);
    game.Find("Menu/Quit")->SetActive(false);
    game.Frames(1);
    EXPECT_EQ(Focused(game), "Outside") << "the nearest control takes the focus";
}

// With no panel open (a level in play) nothing has the focus, the arrows, space and
// Return are the game's, and touches reach every control.
TEST(UiSystemButtons, WithoutAPanelTheKeysPlayTheGame) {
    UiGame game;
    game.Load(R"({"objects": [
      {"name": "Logic", "components": {"UiProbe": {}}},
      {"name": "Pause", "components": {"UiRect": {}, "Image": {},
        "Button": {"onClick": [{"target": "Logic", "operation": "Hit"}]}}}
    ]})");
    game.Script(
        R"({"events": [{"frame": 1, "keys_down": ["down"]}, {"frame": 2, "keys_down": ["space"]},
                               {"frame": 3, "keys_down": ["return"]},
                               {"frame": 5, "touches": [[640, 360]]}, {"frame": 6, "touches": []}]})");
    game.Frames(8);
    EXPECT_EQ(game.Ui().Focused(), nullptr);
    EXPECT_EQ(game.Get<UiProbe>("Logic")->jumpDowns, 1) << "space jumps";
    EXPECT_EQ(Calls(game), (std::vector<std::string>{"Hit"})) << "only the touch pressed";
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
    EXPECT_LT(shade("Menu/Locked"), normal / 2 + 10)
        << "not interactable: dim and half transparent";
    game.Ui().Focus(game.Find("Menu/Quit"));
    int selected = shade("Menu/Quit");
    EXPECT_LT(selected, normal);
    game.Script(R"({"events": [{"frame": 1, "touches": [[640, 510]]}]})");
    game.Frames(2);
    EXPECT_LT(shade("Menu/Quit"), selected) << "pressed";
}

// The focus shows as a ring just outside its control, a bright band between dark
// ones, so it stands out on light and dark backgrounds; nothing else has one, and
// while touches drive the game it hides.
TEST(UiSystemButtons, FocusRingShowsRoundTheFocusedControl) {
    UiGame game;
    game.Load(kPanels);
    game.Frames(1);
    ASSERT_EQ(Focused(game), "Play");
    platform::Image picture = game.Draw();
    auto ring = [&](const char* path, float outside) {
        platform::RectPixels r = game.RectOf(path);
        return uitest::PixelAt(picture, r.x - outside, r.y + r.h / 2);
    };
    EXPECT_TRUE(uitest::Near(ring("Menu/Play", 4.5f), 255, 217, 38)) << "bright in the middle";
    EXPECT_TRUE(uitest::Near(ring("Menu/Play", 7.5f), 13, 13, 25)) << "dark outside it";
    EXPECT_TRUE(uitest::Near(ring("Menu/Play", 1.5f), 13, 13, 25)) << "and inside it";
    EXPECT_TRUE(uitest::Near(ring("Menu/Options", 4.5f), 0, 0, 0))
        << "no ring round another control";
    game.GetInput().SetPointerInUse(true);
    picture = game.Draw();
    EXPECT_TRUE(uitest::Near(ring("Menu/Play", 4.5f), 0, 0, 0))
        << "hidden while touches drive the game";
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
        {R"("Button": {"onClick": [{"target": "Logic", "operation": "Hit", "when": 1}]})",
         "unknown key of a handler"},
        {R"("Slider": {"onValueChanged": [{"target": "Logic", "operation": "Named"}]})",
         "takes a string argument"},
        {R"("OnScreenButton": {"button": "Fly"})", "expected one of \"Jump\", \"Down\", \"Shoot\""},
        {R"("Image": {"sprite": "sprites/none.png"})",
         "cannot find a picture \"sprites/none.png\""},
        {R"("Image": {"sprite": "../secret.png"})", "expected a picture path below assets/"},
        {R"("Text": {"font": "fonts/none.ttf"})", "cannot find a font \"fonts/none.ttf\""},
        {R"("Text": {"alignment": "middle"})", "expected one of \"left\", \"center\", \"right\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        UiGame game;
        std::string error = game.TryLoad(std::string(R"({"objects": [
          {"name": "Logic", "components": {"UiProbe": {}}},
          {"name": "Bad", "components": {"UiRect": {}, )") +
                                         c.components + "}}]}");
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find(".json: /objects/1/components/"), std::string::npos)
            << "names the file and the place: " << error;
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
        {R"("Text": {"font": "fonts/garbage.ttf"})",
         assets.File("fonts/garbage.ttf") + ": not a usable font"},
        {R"("Text": {"font": "fonts/empty.ttf"})",
         assets.File("fonts/empty.ttf") + ": an empty file"},
        {R"("Text": {"font": "fonts/fifo.ttf"})", "cannot find a font \"fonts/fifo.ttf\""},
        {R"("Image": {"sprite": "sprites/torn.png"})",
         assets.File("sprites/torn.png") + ": damaged PNG"},
        {R"("Image": {"sprite": "sprites/claims.png"})",
         assets.File("sprites/claims.png") + ": 60000x60000 pixels"},
    };
    UiGame game(1280, 720, assets.path.string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.components);
        std::string error = game.TryLoad(std::string(R"({"objects": [
          {"name": "Bad", "components": {"UiRect": {}, )") +
                                         c.components + "}}]}");
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find(".json: /objects/0/components/"), std::string::npos)
            << "names the file and the place: " << error;
    }
}

// A frame finds an element's controls as the layout found them; a control or a
// panel that joins a laid-out object in play is found from the next frame on.
TEST(UiSystemButtons, AControlAddedInPlayTakesTouches) {
    UiGame game;
    game.Load(kMenu);
    game.Frames(1);
    platform::SceneObject* cover = game.Find("Cover");
    cover->SetActive(true);
    game.Frames(1);
    auto& button = game.GetScene().AddComponent<platform::ui::Button>(*cover);
    int pressed = 0;
    button.AddListener([&] { ++pressed; });
    game.Script(
        R"({"events": [{"frame": 3, "touches": [[100, 100]]}, {"frame": 5, "touches": []}]})");
    game.Frames(6);
    EXPECT_EQ(pressed, 1) << "the cover, now a button, takes the tap";
    EXPECT_TRUE(Calls(game).empty());
}
