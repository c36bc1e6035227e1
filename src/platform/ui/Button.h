#pragma once

#include <functional>
#include <vector>

#include "platform/core/Declaration.h"
#include "platform/ui/BoundOperation.h"
#include "platform/ui/UiImage.h"

namespace platform::ui {

// A pressable UI element: a tap that begins and ends on it, a keyboard or gamepad
// press while it is selected, or a scripted click calls its handlers, authored
// ones (`onClick`, in order) first, then those added in code (in order). A button
// that is not interactable, or not active and enabled, ignores presses.
//
// Its look tints the Image on its own object (and swaps in the look's picture
// when one is authored); a button without an Image draws nothing itself.
class Button : public Component {
public:
    enum class Look { Normal, Selected, Pressed, Disabled };

    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color selectedColor{0.85f, 0.85f, 0.85f, 1};
    Color pressedColor{0.65f, 0.65f, 0.65f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    Picture selectedPicture, pressedPicture, disabledPicture;  // null: the Image's own picture
    std::vector<BoundOperation> onClick;

    // Runs the handlers; false when the button ignores the press.
    bool Press();
    bool CanBePressed() const { return interactable && IsActiveAndEnabled(); }

    // Handlers from code. The id removes one; RemoveAllListeners removes every
    // handler, the authored ones too.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);
    void RemoveAllListeners();
    bool HasListener(int id) const;
    size_t HandlerCount() const { return onClick.size() + listeners_.size(); }

    Color LookColor(Look look) const;
    const Picture* LookPicture(Look look) const;  // null: the Image's own

    static void Declare(Declaration<Button>& d);

private:
    struct Listener {
        int id;
        std::function<void()> call;
    };
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

}  // namespace platform::ui
