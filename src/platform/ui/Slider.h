#pragma once

#include <functional>
#include <vector>

#include "platform/core/Declaration.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/BoundOperation.h"

namespace platform::ui {

// A horizontal slider over its object's UiRect, minValue at the left. Dragging
// with a touch or the mouse (from a press on it), the keyboard's or gamepad's
// left and right while it has the focus (Step), or SetValue moves it; its handlers
// (authored `onValueChanged`, then those added in code) run only when the value
// really changes, with the new value. The authored value is clamped on creation
// without calling them.
class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;  // false: dragging and Step do nothing (SetValue still works)
    float keyStep =
        0.1f;  // one Step moves it this fraction of its range (whole numbers: at least 1)
    Color backgroundColor{0.25f, 0.25f, 0.25f, 1};
    Color fillColor{0.95f, 0.65f, 0.15f, 1};
    Color handleColor{1, 1, 1, 1};
    float handleWidth = 24;  // reference pixels
    std::vector<ValueHandler> onValueChanged;

    float Value() const { return value_; }
    void SetValue(float value);
    float NormalizedValue() const;  // 0 at minValue, 1 at maxValue
    void SetNormalizedValue(float fraction);
    void Step(int direction);  // +1 toward maxValue, -1 toward minValue

    void AddListener(std::function<void(float)> listener);
    void RemoveAllListeners();  // the authored handlers too

    void OnCreate() override;
    // Draws into rect (output pixels) at scale output pixels per reference pixel.
    void Draw(platform::Renderer& renderer, RectPixels rect, float scale) const;

    static void Declare(Declaration<Slider>& d);

private:
    float Constrain(float value) const;

    float value_ = 0;
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace platform::ui
