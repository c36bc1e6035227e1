#include "platform/input/BindingNames.h"

#include <array>
#include <optional>

namespace platform {

namespace {

struct Label {
    Key key;
    std::string_view text;
};

// Keys whose label is not their name in capitals.
constexpr std::array<Label, 16> kKeyLabels = {{
    {Key::Space, "Space"},
    {Key::Escape, "Escape"},
    {Key::Return, "Return"},
    {Key::Backspace, "Backspace"},
    {Key::Tab, "Tab"},
    {Key::Delete, "Delete"},
    {Key::Up, "\u2191"},
    {Key::Down, "\u2193"},
    {Key::Left, "\u2190"},
    {Key::Right, "\u2192"},
    {Key::LShift, "Left Shift"},
    {Key::RShift, "Right Shift"},
    {Key::LCtrl, "Left Ctrl"},
    {Key::RCtrl, "Right Ctrl"},
    {Key::LAlt, "Left Alt"},
    {Key::RAlt, "Right Alt"},
}};

constexpr std::array<std::string_view, static_cast<size_t>(PadButton::Count)> kPadLabels = {
    "A", "B", "X", "RB", "Start", "D-pad up", "D-pad down", "D-pad left", "D-pad right"};

// The letters, digits and function keys, in the order of Key from Key::A on.
constexpr std::array<std::string_view, 48> kPlainLabels = {
    "A", "B", "C", "D", "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",   "O",   "P",
    "Q", "R", "S", "T", "U",  "V",  "W",  "X",  "Y",  "Z",  "0",  "1",  "2",  "3",   "4",   "5",
    "6", "7", "8", "9", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
static_assert(static_cast<int>(Key::F12) - static_cast<int>(Key::A) + 1 == kPlainLabels.size());

std::string_view OnScreenLabel(std::string_view action) {
    if (action == "Jump") return "the jump button";
    if (action == "Down") return "the down button";
    if (action == "Shoot") return "the fire button";
    if (action == "Left") return "the stick to the left";
    if (action == "Right") return "the stick to the right";
    return {};
}

// The name of what is bound to the action on the device in use; empty for a name
// that is no action, or an action with nothing bound on that device.
std::string_view ActionLabel(std::string_view action, const Input& input) {
    InputSource device = input.DeviceInUse();
    if (device == InputSource::OnScreen) return OnScreenLabel(action);
    const bool pad = device == InputSource::Gamepad;
    if (action == "Left" || action == "Right") {
        if (pad) return action == "Left" ? "Stick left" : "Stick right";
        std::optional<Key> key = input.KeyBoundTo(Axis::Horizontal, action == "Left" ? -1 : 1);
        return key ? KeyLabel(*key) : std::string_view{};
    }
    std::optional<Button> button = Input::ButtonFromName(action);
    if (!button) return {};
    if (pad) {
        std::optional<PadButton> bound = input.PadButtonBoundTo(*button);
        return bound ? PadButtonLabel(*bound) : std::string_view{};
    }
    std::optional<Key> key = input.KeyBoundTo(*button);
    return key ? KeyLabel(*key) : std::string_view{};
}

}  // namespace

std::string_view KeyLabel(Key key) {
    for (const Label& label : kKeyLabels)
        if (label.key == key) return label.text;
    auto index = static_cast<size_t>(key);
    auto letters = static_cast<size_t>(Key::A);
    if (index >= letters && index - letters < kPlainLabels.size())
        return kPlainLabels[index - letters];
    return KeyName(key);
}

std::string_view PadButtonLabel(PadButton button) {
    auto index = static_cast<size_t>(button);
    return index < kPadLabels.size() ? kPadLabels[index] : std::string_view{};
}

void FillBindingNames(std::string_view text, const Input& input, std::string& out) {
    out.clear();
    size_t at = 0;
    while (at < text.size()) {
        size_t open = text.find('{', at);
        size_t close = open == std::string_view::npos ? open : text.find('}', open + 1);
        if (close == std::string_view::npos) {
            out.append(text.substr(at));
            return;
        }
        out.append(text.substr(at, open - at));
        std::string_view label = ActionLabel(text.substr(open + 1, close - open - 1), input);
        if (label.empty())
            out.append(text.substr(open, close - open + 1));
        else
            out.append(label);
        at = close + 1;
    }
}

}  // namespace platform
