#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Log.h"
#include "platform/input/BindingNames.h"
#include "platform/input/Input.h"

using namespace platform;

// A sign's text names the controls of the device the player last used, read from
// the bindings: the keyboard to begin with, the pad once it is pressed, the
// on-screen controls once a finger lands, the keyboard again at its next key.
// Placeholders that name no action, and a brace left open, stay as written.
TEST(BindingNames, PlaceholdersNameTheControlsOfTheDeviceInUse) {
    const std::string text =
        "{Left} {Right} run, {Jump} jumps, {Shoot} fires, {Down} pushes; {Fly} {} {Jump";
    struct Case {
        const char* what;
        std::function<void(Input&)> use;
        InputSource device;
        const char* expected;
    };
    const Case cases[] = {
        {"nothing pressed yet", [](Input&) {}, InputSource::Keyboard,
         "A D run, W jumps, J fires, S pushes; {Fly} {} {Jump"},
        {"a pad button", [](Input& i) { i.SetPadButton(PadButton::X, true); }, InputSource::Gamepad,
         "Stick left Stick right run, A jumps, X fires, D-pad down pushes; {Fly} {} {Jump"},
        {"the pad's stick",
         [](Input& i) { i.SetAxis(Axis::Horizontal, InputSource::Gamepad, 0.9f); },
         InputSource::Gamepad,
         "Stick left Stick right run, A jumps, X fires, D-pad down pushes; {Fly} {} {Jump"},
        {"a stick inside its dead zone",
         [](Input& i) { i.SetAxis(Axis::Horizontal, InputSource::Gamepad, 0.1f); },
         InputSource::Keyboard, "A D run, W jumps, J fires, S pushes; {Fly} {} {Jump"},
        {"a touch",
         [](Input& i) {
             i.SetTouches({{100, 600}});
         },
         InputSource::OnScreen,
         "the stick to the left the stick to the right run, the jump button jumps, the fire "
         "button fires, the down button pushes; {Fly} {} {Jump"},
        {"the pad, then a key",
         [](Input& i) {
             i.SetPadButton(PadButton::A, true);
             i.SetKey(Key::Right, true);
         },
         InputSource::Keyboard, "A D run, W jumps, J fires, S pushes; {Fly} {} {Jump"},
        {"scripted input changes nothing",
         [](Input& i) {
             i.SetPadButton(PadButton::A, true, InputSource::Script);
             i.SetKey(Key::X, true, InputSource::Script);
         },
         InputSource::Keyboard, "A D run, W jumps, J fires, S pushes; {Fly} {} {Jump"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log log;
        Input input(log);
        c.use(input);
        EXPECT_EQ(input.DeviceInUse(), c.device);
        std::string out = "left over from before";
        FillBindingNames(text, input, out);
        EXPECT_EQ(out, c.expected);
    }
}

// A sign names what the player has bound: a rebinding renames it at once, on the
// keyboard and on the pad alike.
TEST(BindingNames, ARebindingRenamesThePlaceholders) {
    platform::Log log;
    Input input(log);
    Bindings bindings = Bindings::Defaults();
    ASSERT_EQ(bindings.Bind(Action::Jump, Key::H), std::nullopt);
    ASSERT_EQ(bindings.Bind(Action::Shoot, PadButton::RightShoulder), std::nullopt);
    input.SetBindings(bindings);
    std::string out;
    FillBindingNames("{Jump} jumps, {Shoot} fires, {Pause} pauses", input, out);
    EXPECT_EQ(out, "H jumps, J fires, Escape pauses");
    input.SetPadButton(PadButton::A, true);
    FillBindingNames("{Jump} jumps, {Shoot} fires", input, out);
    EXPECT_EQ(out, "A jumps, Right shoulder fires");
}
