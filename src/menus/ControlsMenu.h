#pragma once

#include <optional>
#include <string>

#include "platform/core/Declaration.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"

namespace varnok {

// The controls page, on its panel: a row for each action (an object named as
// the action, "Jump", below `rows`), whose "Keys" and "Pad" buttons show what
// is bound in their "Label". Pressing one waits for the new key (pad button):
// it becomes the action's only one, unless another action has it, which is
// refused with a message naming that action. Escape (and for the pad its Back
// button) cancels the wait, as closing the page does. "Restore defaults" brings
// every binding back. Bindings are kept in the store and used at once.
class ControlsMenu : public platform::Component {
public:
    platform::ObjectRef rows;
    platform::ComponentRef<platform::ui::Text> message;

    void BindKey(const std::string& action);
    void BindPadButton(const std::string& action);
    void RestoreDefaults();

    void OnEnable() override;
    void OnDisable() override;  // a wait still open is cancelled
    void OnFrame() override;
    static void Declare(platform::Declaration<ControlsMenu>& d);

private:
    enum class Waiting { Nothing, Key, PadButton };
    void Wait(Waiting what, const std::string& action);
    void Finish(const std::string& text);
    void Apply(const platform::Bindings& bindings);
    void ShowBindings();
    void Say(const std::string& text);

    Waiting waiting_ = Waiting::Nothing;
    platform::Action action_ = platform::Action::Jump;
};

}  // namespace varnok
