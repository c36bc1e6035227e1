/*
 * Runs a button's handlers when it is pressed and gives the colour and picture for each look.
 * Press works through onClick and then listeners_, the two lists that RemoveAllListeners empties
 * together. The look methods only answer for the look they are given; the button stores no current
 * look.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"

namespace platform::ui {

bool Button::Press() {
    // Tested once, before the first handler: a handler that makes the button not interactable does
    // not stop the ones after it.
    if (!CanBePressed()) return false;
    // Copies: a handler may add or remove handlers of this button.
    std::vector<BoundOperation> authored = onClick;
    // So a listener removed during a press still runs in that press, and one added waits for the
    // next.
    std::vector<Listener> code = listeners_;
    for (const BoundOperation& call : authored) call.Call(Log());
    for (const Listener& listener : code) listener.call();
    // True means the press was accepted; a handler whose Call failed does not change it.
    return true;
}

int Button::AddListener(std::function<void()> listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    // Ids count up and are not reset when listeners are removed, so an old id does not match a
    // later listener.
    return nextId_++;
}

void Button::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Button::RemoveAllListeners() {
    onClick.clear();
    listeners_.clear();
}

bool Button::HasListener(int id) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [id](const Listener& l) { return l.id == id; });
}

Color Button::LookColor(Look look) const {
    switch (look) {
        case Look::Normal:
            return normalColor;
        case Look::Selected:
            return selectedColor;
        case Look::Pressed:
            return pressedColor;
        case Look::Disabled:
            return disabledColor;
    }
    return normalColor;
}

const Picture* Button::LookPicture(Look look) const {
    switch (look) {
        case Look::Normal:
            return nullptr;
        case Look::Selected:
            // Points at the button's own member, so the result must not outlive the button.
            return selectedPicture ? &selectedPicture : nullptr;
        case Look::Pressed:
            return pressedPicture ? &pressedPicture : nullptr;
        case Look::Disabled:
            return disabledPicture ? &disabledPicture : nullptr;
    }
    return nullptr;
}

void Button::Declare(Declaration<Button>& d) {
    d.Field("interactable", &Button::interactable)
        .Field("normalColor", &Button::normalColor)
        .Field("selectedColor", &Button::selectedColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("selectedPicture", &Button::selectedPicture)
        .Field("pressedPicture", &Button::pressedPicture)
        .Field("disabledPicture", &Button::disabledPicture)
        .Field("onClick", &Button::onClick);
}

VARNOK_COMPONENT(Button);

}  // namespace platform::ui
