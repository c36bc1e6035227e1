/*
 * Keeps a slider's value within its range, tells handlers about changes and draws the bar.
 * SetNormalizedValue and Step both end in SetValue, which constrains the value and calls the
 * handlers, while OnCreate constrains the loaded value silently. A range authored backwards
 * (minValue above maxValue) works throughout.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

namespace platform::ui {

float Slider::Constrain(float value) const {
    if (!std::isfinite(value)) value = minValue;
    float low = std::min(minValue, maxValue), high = std::max(minValue, maxValue);
    value = Clamp(value, low, high);
    // Rounding can leave the range, so the result is clamped to the whole numbers inside it: with
    // high 2.5, a value of 2.5 rounds to 3 and comes back to 2.
    if (wholeNumbers) value = Clamp(std::round(value), std::ceil(low), std::floor(high));
    return value;
}

void Slider::SetValue(float value) {
    value = Constrain(value);
    if (value == value_) return;
    value_ = value;
    // Handlers may add or remove handlers, so copies are walked; value_ is already set, so Value()
    // gives them the new value.
    std::vector<ValueHandler> authored = onValueChanged;
    auto code = listeners_;
    for (const ValueHandler& handler : authored) handler.CallWithValue(Log(), value);
    for (const auto& listener : code) listener(value);
}

float Slider::NormalizedValue() const {
    float span = maxValue - minValue;
    // A reversed range works because both signs cancel: from 10 to 0, the value 7.5 gives -2.5 /
    // -10 = 0.25.
    return span == 0 ? 0 : Clamp((value_ - minValue) / span, 0, 1);
}

void Slider::SetNormalizedValue(float fraction) {
    SetValue(Lerp(minValue, maxValue, Clamp(fraction, 0, 1)));
}

void Slider::Step(int direction) {
    if (!interactable || direction == 0) return;
    float step = std::fabs(keyStep * (maxValue - minValue));
    // A range of 0 to 3 with keyStep 0.1 gives 0.3, which would round to 0 and never move.
    if (wholeNumbers) step = std::max(1.0f, std::round(step));
    // The step size is unsigned, so in a reversed range going toward maxValue means subtracting.
    if (maxValue < minValue) direction = -direction;
    SetValue(value_ + static_cast<float>(direction > 0 ? 1 : -1) * step);
}

void Slider::AddListener(std::function<void(float)> listener) {
    listeners_.push_back(std::move(listener));
}

void Slider::RemoveAllListeners() {
    onValueChanged.clear();
    listeners_.clear();
}

void Slider::OnCreate() {
    value_ = Constrain(value_);
}

void Slider::Draw(platform::Renderer& renderer, RectPixels rect, float scale) const {
    renderer.DrawScreenRect(rect, backgroundColor);
    float fraction = NormalizedValue();
    renderer.DrawScreenRect({rect.x, rect.y, rect.w * fraction, rect.h}, fillColor);
    float handle = std::max(1.0f, handleWidth * scale);
    // Centred on the end of the fill, so half the handle hangs outside the rect at either end.
    renderer.DrawScreenRect({rect.x + rect.w * fraction - handle / 2, rect.y, handle, rect.h},
                            handleColor);
}

void Slider::Declare(Declaration<Slider>& d) {
    d.Field("value", &Slider::value_)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("interactable", &Slider::interactable)
        .Field("backgroundColor", &Slider::backgroundColor)
        .Field("fillColor", &Slider::fillColor)
        .Field("handleColor", &Slider::handleColor)
        .Field("handleWidth", &Slider::handleWidth)
        .Field("keyStep", &Slider::keyStep)
        .Field("onValueChanged", &Slider::onValueChanged);
}

VARNOK_COMPONENT(Slider);

}  // namespace platform::ui
