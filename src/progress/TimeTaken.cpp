/*
 * Shows whole seconds while the value grows by a fixed amount per physics step.
 */
#include "progress/TimeTaken.h"

#include "platform/core/FieldCodecs.h"
#include "progress/TimeText.h"

namespace varnok {

using namespace platform;

void TimeTaken::OnPhysicsStep() {
    ui::Text* label = scoreText.Get();
    if (!label) return;
    // The label shows the value from before this step's increase.
    label->text = CutText(scoreValue) + "s";
    // Scaling by the step length makes growth independent of the step rate: at 1 per second, fifty
    // steps of 0.02 add 1, and 59.9 still reads "59s".
    scoreValue += pointIncreasedPerSecond * Time().fixedDeltaTime;
}

void TimeTaken::Declare(Declaration<TimeTaken>& d) {
    d.Field("scoreText", &TimeTaken::scoreText)
        .Field("scoreValue", &TimeTaken::scoreValue)
        .Field("pointIncreasedPerSecond", &TimeTaken::pointIncreasedPerSecond);
}

VARNOK_COMPONENT(TimeTaken);

}  // namespace varnok
