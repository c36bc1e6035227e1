/*
 * Registers the boss's hot zone; HotZoneFor supplies its behaviour.
 */
#include "enemies/The_Boss_HotZoneCheck.h"

namespace varnok {

VARNOK_COMPONENT(The_Boss_HotZoneCheck);

}  // namespace varnok
