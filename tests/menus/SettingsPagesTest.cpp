#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputScript.h"
#include "platform/input/StoredBindings.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "progress/keys.h"
#include "support/Harness.h"
#include "support/MenuKeys.h"
#include "support/TempDir.h"

using namespace platform;
using testing_support::FocusedPath;
using testing_support::Harness;
using testing_support::Keys;
using testing_support::Ui;

namespace {

const std::string kSettings = "Settings/Panel/Frame/";
const std::string kControls = "Settings/Panel/ControlsPage/Controls/Frame/";

std::string TextOf(Harness& h, const std::string& path) {
    auto* text = h.Get<ui::Text>(path);
    return text ? text->text : "(none)";
}

// The start menu's controls page, opened by keys; the focus on Left's keys.
void OpenControls(Harness& h) {
    h.LoadShipped("StartMenu");
    h.RunFrames(3);
    Keys(h, "down down return down down down down down down down left left return");
    ASSERT_EQ(FocusedPath(h), kControls + "Rows/Left/Keys");
}

std::vector<Key> KeysOf(Harness& h, Action action) {
    return h.input.GetBindings().keys[static_cast<size_t>(action)];
}
std::vector<PadButton> PadOf(Harness& h, Action action) {
    return h.input.GetBindings().pad[static_cast<size_t>(action)];
}

// Press an action's button, press the new key: bound, refused while another
// action has it, cancelled by Escape, all brought back by "Restore defaults".
TEST(ControlsPage, RebindsByKeyAndPad) {
    struct Case {
        const char* keys;  // on the controls page, the focus on Left's keys
        const char* message;
        std::vector<Key> left;
        std::vector<PadButton> leftPad;
        bool stillWaiting;
    };
    const std::vector<Key> kLeft = {Key::A, Key::Left};
    const std::vector<PadButton> kLeftPad = {PadButton::Left};
    const Case cases[] = {
        {"return q", "Left: Q", {Key::Q}, kLeftPad, false},
        {"return l", "Left: L", {Key::L}, kLeftPad, false},
        {"return a", "Left: A", {Key::A}, kLeftPad, false},  // its own key: the only one now
        {"return d", "D is already used by Right; press another for Left (Escape cancels)", kLeft,
         kLeftPad, true},
        {"return d q", "Left: Q", {Key::Q}, kLeftPad, false},  // refused, then another
        {"return escape", "Cancelled: Left keeps A / Left", kLeft, kLeftPad, false},
        {"return return", "Left: Return", {Key::Return}, kLeftPad, false},
        {"right return pad:y", "Left: Y", kLeft, {PadButton::Y}, false},
        {"right return pad:a", "A is already used by Jump; press another for Left (Escape cancels)",
         kLeft, kLeftPad, true},
        {"right return pad:back", "Cancelled: Left keeps D-pad left", kLeft, kLeftPad, false},
        {"right return escape", "Cancelled: Left keeps D-pad left", kLeft, kLeftPad, false},
        {"return q down down down down down down down down down return",
         "Every action has its default keys and pad buttons again", kLeft, kLeftPad, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Harness h;
        OpenControls(h);
        Keys(h, c.keys);
        EXPECT_EQ(TextOf(h, kControls + "Message"), c.message);
        EXPECT_EQ(KeysOf(h, Action::Left), c.left);
        EXPECT_EQ(PadOf(h, Action::Left), c.leftPad);
        EXPECT_EQ(Ui(h).Capturing(), c.stillWaiting);
        // The page stays open (Escape cancelled the wait, not the page), and the
        // row shows what is bound.
        EXPECT_TRUE(h.Find("Settings/Panel/ControlsPage/Controls")->ActiveInHierarchy());
        EXPECT_EQ(TextOf(h, kControls + "Rows/Left/Keys/Label"), h.input.KeyLabels(Action::Left));
        // What the store holds is what plays.
        Bindings stored =
            StoredBindings::Decode([&h](const std::string& key) -> std::optional<int> {
                if (!h.store.HasKey(key)) return std::nullopt;
                return h.store.GetInt(key, -1);
            });
        EXPECT_EQ(stored, h.input.GetBindings());
    }
}

// A new key plays the game and moves the menus; the old one does neither.
TEST(ControlsPage, ABoundKeyPlaysAndMovesTheMenus) {
    Harness h;
    OpenControls(h);
    Keys(h, "down down return q");  // Jump's keys: Q alone
    ASSERT_EQ(KeysOf(h, Action::Jump), std::vector<Key>{Key::Q});
    Keys(h, "return o");  // the focus stays on Jump's keys: O instead
    ASSERT_EQ(KeysOf(h, Action::Jump), std::vector<Key>{Key::O});
    Keys(h, "up up return o");  // Left: O is Jump's
    EXPECT_EQ(KeysOf(h, Action::Left), (std::vector<Key>{Key::A, Key::Left}));
    Keys(h, "escape");
    Keys(h, "return j");  // Shoot has J
    Keys(h, "escape return k");
    EXPECT_EQ(KeysOf(h, Action::Left), std::vector<Key>{Key::K});
    // In the menus K now moves the focus left as well.
    Keys(h, "right");
    EXPECT_EQ(FocusedPath(h), kControls + "Rows/Left/Pad");
    Keys(h, "k");
    EXPECT_EQ(FocusedPath(h), kControls + "Rows/Left/Keys");

    h.LoadShipped("RezirEderi-Level-1");
    h.RunFrames(5);
    h.PressKey(Key::O);
    h.RunFrames(1);
    EXPECT_TRUE(h.input.GetButtonDown(Button::Jump));
    h.ReleaseKey(Key::O);
    h.PressKey(Key::W);
    h.RunFrames(1);
    EXPECT_FALSE(h.input.GetButton(Button::Jump)) << "W no longer jumps";
    h.ReleaseKey(Key::W);
    h.PressKey(Key::K);
    h.RunFrames(10);
    EXPECT_LT(h.input.GetAxis(Axis::Horizontal), 0) << "K runs left";
}

// Bindings are kept in the store: a second run plays with them.
TEST(ControlsPage, BindingsLastAcrossRuns) {
    testing_support::TempDir data;
    auto run = [&data](const std::string& script, int frames) {
        EngineOptions options;
        options.dataDir = data.path.string();
        auto created = Engine::Create(options);
        auto engine = std::move(std::get<std::unique_ptr<Engine>>(created));
        EXPECT_EQ(engine->StartScene("StartMenu"), "");
        auto loaded = InputScript::FromString(script, "script");
        engine->SetInputScript(std::make_unique<InputScript>(std::get<InputScript>(loaded)));
        for (int i = 0; i < frames; ++i) engine->Frame(1.0f / 60);
        return engine->GetServices().input->GetBindings();
    };
    Bindings first = run(R"({"events": [
        {"frame": 3, "click": "Canvas/Menu/SettingsButton"},
        {"frame": 5, "click": "Settings/Panel/Frame/ControlsButton"},
        {"frame": 7, "click": "Settings/Panel/ControlsPage/Controls/Frame/Rows/Shoot/Keys"},
        {"frame": 9, "keys_down": ["f"], "keys_up": ["f"]},
        {"frame": 11, "click": "Settings/Panel/ControlsPage/Controls/Frame/Rows/Pause/Pad"},
        {"frame": 13, "pad_down": ["y"], "pad_up": ["y"]}]})",
                         20);
    EXPECT_EQ(first.keys[static_cast<size_t>(Action::Shoot)], std::vector<Key>{Key::F});
    EXPECT_EQ(first.pad[static_cast<size_t>(Action::Pause)], std::vector<PadButton>{PadButton::Y});
    EXPECT_EQ(run(R"({"events": []})", 2), first);
}

// Stored values that are not bindings (a hand-edited store, another version's)
// leave that action its defaults, and no key ends up with two actions.
TEST(StoredBindings, ReadsBackWhatItWroteAndRefusesWhatItCannotUse) {
    Bindings changed = Bindings::Defaults();
    ASSERT_FALSE(changed.Bind(Action::Reload, Key::F5));
    ASSERT_FALSE(changed.Bind(Action::NextSong, PadButton::Y));
    std::map<std::string, int> store;
    for (const auto& [key, value] : StoredBindings::Encode(changed)) store[key] = value;
    auto read = [&store](const std::string& key) -> std::optional<int> {
        auto it = store.find(key);
        return it == store.end() ? std::nullopt : std::optional<int>(it->second);
    };
    EXPECT_EQ(StoredBindings::Decode(read), changed);

    struct Case {
        const char* key;
        int value;
        Action action;
        bool problem;
    };
    const Case cases[] = {
        {"Keys:Jump", 0, Action::Jump, true},             // no key at all
        {"Keys:Jump", -5, Action::Jump, true},            // not a packing
        {"Keys:Jump", 127, Action::Jump, true},           // no such key
        {"PadButtons:Shoot", 31, Action::Shoot, true},    // no such pad button
        {"PadButtons:Reload", 0, Action::Reload, false},  // no pad button: allowed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
        std::map<std::string, int> one = {{c.key, c.value}};
        std::vector<std::string> problems;
        Bindings b = StoredBindings::Decode(
            [&one](const std::string& key) -> std::optional<int> {
                auto it = one.find(key);
                return it == one.end() ? std::nullopt : std::optional<int>(it->second);
            },
            &problems);
        EXPECT_EQ(problems.size(), c.problem ? 1u : 0u);
        if (c.problem) {
            EXPECT_EQ(b, Bindings::Defaults());
        }
    }
    // Two actions that claim one key: the first keeps it.
    std::map<std::string, int> clash;
    for (const auto& [key, value] : StoredBindings::Encode(Bindings::Defaults()))
        clash[key] = value;
    clash["Keys:Down"] = clash["Keys:Left"];
    Bindings b = StoredBindings::Decode(
        [&clash](const std::string& key) -> std::optional<int> { return clash.at(key); });
    EXPECT_EQ(b.keys[static_cast<size_t>(Action::Left)], (std::vector<Key>{Key::A, Key::Left}));
    EXPECT_TRUE(b.keys[static_cast<size_t>(Action::Down)].empty());
}

// Each control of the settings page changes its setting at once, in the game
// and in the store; "Reset settings" brings them all back and keeps progress.
TEST(SettingsPage, AppliesAndKeepsEveryValue) {
    Harness h;
    h.store.SetInt(varnok::keys::NumberOfCoins, 42);
    h.LoadShipped("StartMenu");
    h.RunFrames(3);
    Keys(h, "down down return");
    ASSERT_EQ(FocusedPath(h), kSettings + "Volume");
    Mixer& mixer = *h.engine->GetServices().audio;
    Renderer& renderer = *h.engine->GetServices().renderer;

    Keys(h, "down left left");  // music
    EXPECT_FLOAT_EQ(mixer.GroupVolume(SoundGroup::Music), 0.8f);
    EXPECT_FLOAT_EQ(h.store.GetFloat(varnok::keys::MusicGroupVolume, -1), 0.8f);
    Keys(h, "down left");  // effects
    EXPECT_FLOAT_EQ(mixer.GroupVolume(SoundGroup::Effects), 0.9f);
    EXPECT_FLOAT_EQ(h.store.GetFloat(varnok::keys::EffectsVolume, -1), 0.9f);
    Keys(h, "down return");  // fullscreen
    EXPECT_TRUE(renderer.Fullscreen());
    EXPECT_EQ(TextOf(h, kSettings + "Fullscreen/Label"), "On");
    EXPECT_EQ(h.store.GetInt(varnok::keys::Fullscreen, -1), 1);
    Keys(h, "down down return");  // pause when unfocused
    EXPECT_EQ(h.store.GetInt(varnok::keys::PauseOnFocusLoss, -1), 0);
    EXPECT_EQ(TextOf(h, kSettings + "FocusPause/Label"), "Off");
    Keys(h, "down return");  // on-screen controls
    EXPECT_EQ(Ui(h).OnScreenControlsMode(), UiSystem::OnScreenControls::Always);
    EXPECT_EQ(TextOf(h, kSettings + "OnScreen/Label"), "Always");
    Keys(h, "return");
    EXPECT_EQ(Ui(h).OnScreenControlsMode(), UiSystem::OnScreenControls::Never);
    EXPECT_EQ(h.store.GetInt(varnok::keys::OnScreenControls, -1), 2);

    Keys(h, "down left return");  // reset settings
    ASSERT_EQ(FocusedPath(h), kSettings + "Reset");
    EXPECT_FLOAT_EQ(mixer.GroupVolume(SoundGroup::Music), 1);
    EXPECT_FLOAT_EQ(mixer.GroupVolume(SoundGroup::Effects), 1);
    EXPECT_FALSE(renderer.Fullscreen());
    EXPECT_EQ(h.store.GetInt(varnok::keys::Fullscreen, -1), 0);
    EXPECT_EQ(h.store.GetInt(varnok::keys::PauseOnFocusLoss, -1), 1);
    EXPECT_EQ(Ui(h).OnScreenControlsMode(), UiSystem::OnScreenControls::Automatic);
    EXPECT_FLOAT_EQ(h.store.GetFloat(varnok::keys::MusicVolume, -1), 0.5f);
    EXPECT_EQ(h.store.GetInt(varnok::keys::NumberOfCoins, -1), 42) << "progress is kept";
}

}  // namespace
