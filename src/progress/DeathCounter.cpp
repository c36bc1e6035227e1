/*
 * Hands HudCounter the death key, no prefix and a static that starts at 0 and is overwritten
 * whenever a counter is created.
 */
#include "progress/DeathCounter.h"

#include "platform/core/FieldCodecs.h"
#include "progress/keys.h"

namespace varnok {

int DeathCounter::numberOfDeaths = 0;

DeathCounter::DeathCounter() : HudCounter(numberOfDeaths, keys::NumberOfDeaths, "") {}

void DeathCounter::Declare(platform::Declaration<DeathCounter>& d) {
    d.Shared("numberOfDeaths", &numberOfDeaths).State("deathText", &DeathCounter::label);
}

VARNOK_COMPONENT(DeathCounter);

}  // namespace varnok
