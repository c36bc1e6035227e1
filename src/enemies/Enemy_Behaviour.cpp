/*
 * Registers Enemy_Behaviour as a component; its behaviour is inherited from MeleeEnemy.
 */
#include "enemies/Enemy_Behaviour.h"

namespace varnok {

VARNOK_COMPONENT(Enemy_Behaviour);

}  // namespace varnok
