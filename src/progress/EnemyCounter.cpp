/*
 * Passes HudCounter a reference to the static count, so a kill added to it shows at the label's
 * next frame update.
 */
#include "progress/EnemyCounter.h"

#include "platform/core/FieldCodecs.h"
#include "progress/keys.h"

namespace varnok {

int EnemyCounter::enemyCounter = 0;

EnemyCounter::EnemyCounter() : HudCounter(enemyCounter, keys::EnemyCounter, "") {}

void EnemyCounter::Declare(platform::Declaration<EnemyCounter>& d) {
    d.Shared("enemyCounter", &enemyCounter).State("enemyCounterText", &EnemyCounter::label);
}

VARNOK_COMPONENT(EnemyCounter);

}  // namespace varnok
