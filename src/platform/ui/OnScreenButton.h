#pragma once

#include "platform/core/Declaration.h"
#include "platform/input/Input.h"
#include "platform/ui/UiImage.h"

namespace platform {
class UiSystem;
}

namespace platform::ui {

// A virtual button of the input, authored by name: "Jump", "Down" or "Shoot".
struct VirtualButton {
    platform::Button button = platform::Button::Jump;
};

// An on-screen button over its object's UiRect that holds its virtual button (as
// InputSource::OnScreen) while any touch is on it, also one that slid onto it, but
// not one that a joystick, slider or UI button has taken. It tints the Image on
// its object with pressedColor (and shows pressedPicture) while held.
class OnScreenButton : public Component {
public:
    VirtualButton button;
    Color pressedColor{0.65f, 0.65f, 0.65f, 1};
    Picture pressedPicture;

    bool IsHeld() const { return held_; }
    void OnDisable() override { held_ = false; }

    static void Declare(Declaration<OnScreenButton>& d);

private:
    friend class platform::UiSystem;
    bool held_ = false;
};

}  // namespace platform::ui

namespace platform {

template <>
struct FieldCodec<ui::VirtualButton> {
    static bool Load(const nlohmann::json& j, ui::VirtualButton& v, LoadContext& ctx);
    static nlohmann::json Dump(const ui::VirtualButton& v);
};
VARNOK_FIELD_CODEC(ui::VirtualButton);

}  // namespace platform
