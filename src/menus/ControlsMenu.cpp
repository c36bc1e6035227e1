/*
 * Rebinds actions one at a time from the controls page. A row's button leads to Wait, which turns
 * on the UI's capture; OnFrame then polls for the captured key or pad button, tries it on a copy
 * of the bindings, and either goes on waiting or hands the copy to Apply and ends with Finish.
 * waiting_ and the UI's capturing state have to change together, so a wait is closed only through
 * Finish.
 */
#include "menus/ControlsMenu.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/input/StoredBindings.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiSystem.h"

namespace varnok {

using namespace platform;

namespace {
constexpr const char* kHint = "Choose an action to change its key or pad button";
}

void ControlsMenu::OnEnable() {
    ShowBindings();
    Say(kHint);
}

// Without Finish here the UI would be left capturing input for a page that no longer polls it.
void ControlsMenu::OnDisable() {
    if (waiting_ != Waiting::Nothing) Finish(kHint);
}

void ControlsMenu::BindKey(const std::string& action) {
    Wait(Waiting::Key, action);
}

void ControlsMenu::BindPadButton(const std::string& action) {
    Wait(Waiting::PadButton, action);
}

// The name is checked before any state changes, so an unknown one leaves an earlier wait as it
// was. A valid one given during a wait replaces its action and kind.
void ControlsMenu::Wait(Waiting what, const std::string& action) {
    std::optional<Action> id = Input::ActionFromName(action);
    if (!id) {
        Log().Error("ControlsMenu: \"" + action + "\" is not an action");
        return;
    }
    waiting_ = what;
    action_ = *id;
    Ui().SetCapturing(true);
    std::string name(Input::ActionName(action_));
    Say(what == Waiting::Key ? "Press a key for " + name + " (Escape cancels)"
                             : "Press a pad button for " + name + " (Escape or Back cancels)");
}

void ControlsMenu::Finish(const std::string& text) {
    waiting_ = Waiting::Nothing;
    Ui().SetCapturing(false);
    Say(text);
}

void ControlsMenu::OnFrame() {
    if (waiting_ == Waiting::Nothing) return;
    std::optional<Key> key = Ui().CapturedKey();
    std::optional<PadButton> pad = Ui().CapturedPadButton();
    // Tested before any binding, so Escape cannot be bound here, nor Back as a pad button. An
    // empty optional equals neither, so a frame without a press falls through.
    if (key == Key::Escape || (waiting_ == Waiting::PadButton && pad == PadButton::Back)) {
        Finish("Cancelled: " + std::string(Input::ActionName(action_)) + " keeps " +
               (waiting_ == Waiting::Key ? Input().KeyLabels(action_)
                                         : Input().PadButtonLabels(action_)));
        return;
    }
    // Bind works on this copy; a refused press never reaches the live bindings, as only Apply puts
    // them in use.
    Bindings bindings = Input().GetBindings();
    std::optional<Action> holder;
    std::string pressed;
    if (waiting_ == Waiting::Key && key) {
        holder = bindings.Bind(action_, *key);
        pressed = KeyLabel(*key);
    } else if (waiting_ == Waiting::PadButton && pad) {
        holder = bindings.Bind(action_, *pad);
        pressed = Input::PadButtonLabel(*pad);
    } else {
        return;  // still waiting
    }
    std::string name(Input::ActionName(action_));
    if (holder) {
        // Refused; the wait goes on for another one.
        Say(pressed + " is already used by " + std::string(Input::ActionName(*holder)) +
            "; press another for " + name + " (Escape cancels)");
        return;
    }
    Apply(bindings);
    Finish(name + ": " + pressed);
}

void ControlsMenu::RestoreDefaults() {
    // Done first, so that the message at the end of this method is the one left showing.
    if (waiting_ != Waiting::Nothing) Finish(kHint);
    Apply(Bindings::Defaults());
    Say("Every action has its default keys and pad buttons again");
}

void ControlsMenu::Apply(const Bindings& bindings) {
    // Must come before ShowBindings, which reads its labels from Input() and not from the
    // argument.
    Input().SetBindings(bindings);
    for (const auto& [key, value] : StoredBindings::Encode(bindings)) Store().SetInt(key, value);
    ShowBindings();
}

void ControlsMenu::ShowBindings() {
    SceneObject* table = rows.Get();
    if (!table) return;
    // Relies on the Action values running from 0 to kActionCount - 1 without gaps. A missing row,
    // button or label is skipped and the others are still filled.
    for (size_t i = 0; i < kActionCount; ++i) {
        auto action = static_cast<Action>(i);
        SceneObject* row = table->FindChild(std::string(Input::ActionName(action)));
        if (!row) continue;
        for (auto [button, text] : {std::pair{"Keys", Input().KeyLabels(action)},
                                    std::pair{"Pad", Input().PadButtonLabels(action)}}) {
            SceneObject* part = row->FindChild(button);
            SceneObject* label = part ? part->FindChild("Label") : nullptr;
            if (ui::Text* t = label ? label->GetComponent<ui::Text>() : nullptr;
                t && t->text != text)
                t->text = text;
        }
    }
}

void ControlsMenu::Say(const std::string& text) {
    if (ui::Text* t = message.Get(); t && t->text != text) t->text = text;
}

void ControlsMenu::Declare(Declaration<ControlsMenu>& d) {
    d.Field("rows", &ControlsMenu::rows)
        .Field("message", &ControlsMenu::message)
        .Operation("BindKey", &ControlsMenu::BindKey)
        .Operation("BindPadButton", &ControlsMenu::BindPadButton)
        .Operation("RestoreDefaults", &ControlsMenu::RestoreDefaults);
}

VARNOK_COMPONENT(ControlsMenu);

}  // namespace varnok
