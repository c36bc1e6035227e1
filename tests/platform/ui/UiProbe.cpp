/*
 * Stands in for game logic in UI tests: scene JSON sets its fields and names its operations
 * through Declare, and OnFrame samples the input and keeps the chosen Text up to date.
 */
#include "UiProbe.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace uitest {

void UiProbe::HideCursor() {
    calls.push_back("HideCursor");
    Ui().SetCursorVisible(false);
}

void UiProbe::OnFrame() {
    // Both jump counts are running totals, while horizontal keeps only the latest frame's value.
    jumpDowns += Input().GetButtonDown(platform::Button::Jump);
    jumpFrames += Input().GetButton(platform::Button::Jump);
    horizontal = Input().GetAxis(platform::Axis::Horizontal);
    // The path is looked up again each frame, so a missing object or one without a Text is
    // skipped.
    if (!label.empty())
        if (auto* text = Scene().FindPath(label)
                             ? Scene().FindPath(label)->GetComponent<platform::ui::Text>()
                             : nullptr)
            text->text = labelText;
}

void UiProbe::Declare(platform::Declaration<UiProbe>& d) {
    d.Field("label", &UiProbe::label)
        .Field("labelText", &UiProbe::labelText)
        .Operation("Hit", &UiProbe::Hit)
        .Operation("Level", &UiProbe::Level)
        .Operation("Volume", &UiProbe::Volume)
        .Operation("Named", &UiProbe::Named)
        .Operation("HideCursor", &UiProbe::HideCursor);
}

VARNOK_COMPONENT(UiProbe);

}  // namespace uitest
