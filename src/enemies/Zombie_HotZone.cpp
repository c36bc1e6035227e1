/*
 * Registers the zombie's hot zone; HotZoneFor supplies its behaviour.
 */
#include "enemies/Zombie_HotZone.h"

namespace varnok {

VARNOK_COMPONENT(Zombie_HotZone);

}  // namespace varnok
