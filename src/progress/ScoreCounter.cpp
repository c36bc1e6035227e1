/*
 * Supplies HudCounter with the score's key, an empty prefix and the static count that the label
 * shows on each frame.
 */
#include "progress/ScoreCounter.h"

#include "platform/core/FieldCodecs.h"
#include "progress/keys.h"

namespace varnok {

int ScoreCounter::scoreValue = 0;

ScoreCounter::ScoreCounter() : HudCounter(scoreValue, keys::ScoreValue, "") {}

void ScoreCounter::Declare(platform::Declaration<ScoreCounter>& d) {
    d.Shared("scoreValue", &scoreValue).State("score", &ScoreCounter::label);
}

VARNOK_COMPONENT(ScoreCounter);

}  // namespace varnok
