#pragma once

#include "platform/core/Declaration.h"
#include "platform/ui/UiImage.h"

namespace platform {
class UiSystem;
}

namespace platform::ui {

// A touch area over its object's UiRect that feeds the virtual input's
// "Horizontal" axis (as InputSource::OnScreen) while a touch that began on it is
// held: the horizontal drag from where the touch began, over `radius`, gives -1..1.
// Letting go, or the joystick going inactive, gives 0. The base is drawn at the
// rect's centre and the knob follows the drag up to `radius`.
class OnScreenJoystick : public Component {
public:
    float radius = 80;    // reference pixels of drag for a full deflection
    float knobSize = 70;  // reference pixels
    Color baseColor{1, 1, 1, 0.25f};
    Color knobColor{1, 1, 1, 0.6f};
    Picture basePicture, knobPicture;  // null: plain squares of the colours

    float Value() const { return value_; }
    bool IsHeld() const { return held_; }

    void OnDisable() override { Release(); }
    void Draw(platform::Renderer& renderer, RectPixels rect, float scale) const;

    static void Declare(Declaration<OnScreenJoystick>& d);

private:
    friend class platform::UiSystem;
    void Hold(Vec2 dragPixels, float scale);
    void Release();

    bool held_ = false;
    Vec2 knob_;  // reference pixels from the centre
    float value_ = 0;
};

}  // namespace platform::ui
