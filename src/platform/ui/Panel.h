#pragma once

#include "platform/core/Declaration.h"
#include "platform/core/ObjectRef.h"

namespace platform {
class UiSystem;
}

namespace platform::ui {

// A panel of the menus: while it is open (active), the keyboard, the gamepad,
// the mouse and touches reach only its own controls (the buttons and sliders
// below it that no inner panel holds), and the focus moves among them. Of the
// panels open at once the one drawn last is on top; a panel of the whole scene
// (`wholeScene`, the base of a menu screen) holds every control outside other
// panels and lies under every other panel.
//
// When it comes on top its first control takes the focus (`firstSelected`, or
// the first in drawing order), and coming back on top it gives it back to the
// control that had it. Back (Escape, Backspace, the gamepad's B) presses
// `cancelButton`; without one back does nothing here.
class Panel : public Component {
public:
    ObjectRef firstSelected;  // a control of the panel; none: the first one
    ObjectRef cancelButton;   // the button that back presses; none: back does nothing
    bool wholeScene = false;

    // Opening afresh starts again from the first control.
    void OnEnable() override { lastFocus_.Reset(); }

    static void Declare(Declaration<Panel>& d);

private:
    friend class platform::UiSystem;
    ObjectRef lastFocus_;  // the control that had the focus while the panel was last on top
};

}  // namespace platform::ui
