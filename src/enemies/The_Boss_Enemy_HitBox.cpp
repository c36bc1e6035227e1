/*
 * Registers the boss's hit box, which has no contact handling.
 */
#include "enemies/The_Boss_Enemy_HitBox.h"

namespace varnok {

VARNOK_COMPONENT(The_Boss_Enemy_HitBox);

}  // namespace varnok
