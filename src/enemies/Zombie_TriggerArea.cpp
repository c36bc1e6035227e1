/*
 * Registers the zombie's trigger area; TriggerAreaFor supplies its behaviour.
 */
#include "enemies/Zombie_TriggerArea.h"

namespace varnok {

VARNOK_COMPONENT(Zombie_TriggerArea);

}  // namespace varnok
