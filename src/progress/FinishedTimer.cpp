/*
 * Adds each frame's game time to a running value and writes it unrounded, so fractions such as
 * 10.5 show.
 */
#include "progress/FinishedTimer.h"

#include "platform/core/FieldCodecs.h"
#include "progress/TimeText.h"

namespace varnok {

using namespace platform;

void FinishedTimer::OnFrame() {
    currentTime += Time().deltaTime;
    // Without a label the count still advances; just the text is skipped.
    if (ui::Text* label = countdownText.Get()) label->text = PlainText(currentTime);
}

void FinishedTimer::Declare(Declaration<FinishedTimer>& d) {
    d.State("currentTime", &FinishedTimer::currentTime)
        .Field("startingTime", &FinishedTimer::startingTime)
        .Field("countdownText", &FinishedTimer::countdownText);
}

VARNOK_COMPONENT(FinishedTimer);

}  // namespace varnok
