/*
 * Counts down in game time from startingTime and switches the gameOver object on at zero.
 */
#include "progress/TimeField.h"

#include "platform/core/FieldCodecs.h"
#include "progress/TimeText.h"

namespace varnok {

using namespace platform;

void TimeField::OnFrame() {
    currentTime -= Time().deltaTime;
    ui::Text* label = countdownText.Get();
    // Without a label the method ends here, before the test for zero.
    if (!label) return;
    label->text = RoundedText(currentTime);
    if (currentTime > 0) return;
    // Resetting to 0 stops the value drifting further below zero; later frames come back here and
    // switch the screen on again.
    currentTime = 0;
    SetActive(gameOver, true);
}

void TimeField::Declare(Declaration<TimeField>& d) {
    d.State("currentTime", &TimeField::currentTime)
        .Field("startingTime", &TimeField::startingTime)
        .Field("countdownText", &TimeField::countdownText)
        .Field("gameOver", &TimeField::gameOver);
}

VARNOK_COMPONENT(TimeField);

}  // namespace varnok
