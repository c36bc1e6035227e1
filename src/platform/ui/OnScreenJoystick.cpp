/*
 * Turns a drag into a horizontal value from -1 to 1 and a knob position, and draws both parts.
 * Hold and Release set the state that Draw reads. The knob is kept in unscaled units, so Hold
 * divides by the scale and Draw multiplies by it.
 */
#include "platform/ui/OnScreenJoystick.h"

#include "platform/core/FieldCodecs.h"
#include "platform/render/Renderer.h"

namespace platform::ui {

void OnScreenJoystick::Hold(Vec2 dragPixels, float scale) {
    held_ = true;
    // The lower bounds here and on reach keep a zero scale or radius from dividing by zero.
    Vec2 drag = dragPixels / std::max(scale, 1e-6f);
    float reach = std::max(radius, 1e-3f);
    // The value is clamped by x alone, the knob by distance. With radius 100, a drag of (120, 160)
    // gives value 1 but puts the knob at (60, 80).
    value_ = Clamp(drag.x / reach, -1, 1);
    knob_ = drag.Length() > reach ? drag.Normalized() * reach : drag;
}

void OnScreenJoystick::Release() {
    held_ = false;
    knob_ = {};
    value_ = 0;
}

void OnScreenJoystick::Draw(platform::Renderer& renderer, RectPixels rect, float scale) const {
    Vec2 centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
    auto draw = [&](const Picture& picture, RectPixels dst, Color color) {
        if (picture)
            picture.Draw(renderer, dst, color);
        else
            renderer.DrawScreenRect(dst, color);
    };
    // The size comes from the radius; the rect supplies only the centre.
    float base = 2 * radius * scale;
    draw(basePicture, {centre.x - base / 2, centre.y - base / 2, base, base}, baseColor);
    float knob = knobSize * scale;
    Vec2 at = centre + knob_ * scale;
    draw(knobPicture, {at.x - knob / 2, at.y - knob / 2, knob, knob}, knobColor);
}

void OnScreenJoystick::Declare(Declaration<OnScreenJoystick>& d) {
    d.Field("radius", &OnScreenJoystick::radius)
        .Field("knobSize", &OnScreenJoystick::knobSize)
        .Field("baseColor", &OnScreenJoystick::baseColor)
        .Field("knobColor", &OnScreenJoystick::knobColor)
        .Field("basePicture", &OnScreenJoystick::basePicture)
        .Field("knobPicture", &OnScreenJoystick::knobPicture)
        .State("value", &OnScreenJoystick::value_);
}

VARNOK_COMPONENT(OnScreenJoystick);

}  // namespace platform::ui
