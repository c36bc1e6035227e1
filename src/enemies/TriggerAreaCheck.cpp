/*
 * Registers the ordinary enemy's trigger area, with behaviour from TriggerAreaFor.
 */
#include "enemies/TriggerAreaCheck.h"

namespace varnok {

VARNOK_COMPONENT(TriggerAreaCheck);

}  // namespace varnok
