#include "platform/input/BindingNames.h"

#include <array>
#include <optional>

namespace platform {

namespace {

std::string_view OnScreenLabel(Action action) {
    switch (action) {
        case Action::Jump:
            return "the jump button";
        case Action::Down:
            return "the down button";
        case Action::Shoot:
            return "the fire button";
        case Action::Left:
            return "the stick to the left";
        case Action::Right:
            return "the stick to the right";
        default:
            return {};
    }
}

// The name of what is bound to the action on the device in use (the first one
// bound); empty for a name that is no action, or an action with nothing bound on
// that device.
std::string_view ActionLabel(std::string_view name, const Input& input) {
    std::optional<Action> action = Input::ActionFromName(name);
    if (!action) return {};
    const InputSource device = input.DeviceInUse();
    if (device == InputSource::OnScreen) return OnScreenLabel(*action);
    const auto index = static_cast<size_t>(*action);
    if (device == InputSource::Gamepad) {
        // The stick runs whatever the d-pad is bound to.
        if (*action == Action::Left) return "Stick left";
        if (*action == Action::Right) return "Stick right";
        const std::vector<PadButton>& pad = input.GetBindings().pad[index];
        return pad.empty() ? std::string_view{} : Input::PadButtonLabel(pad.front());
    }
    const std::vector<Key>& keys = input.GetBindings().keys[index];
    return keys.empty() ? std::string_view{} : KeyLabel(keys.front());
}

}  // namespace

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
