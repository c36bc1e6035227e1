/*
 * Registers the boss's trigger area; TriggerAreaFor supplies its behaviour.
 */
#include "enemies/The_Boss_TriggerAreaCheck.h"

namespace varnok {

VARNOK_COMPONENT(The_Boss_TriggerAreaCheck);

}  // namespace varnok
