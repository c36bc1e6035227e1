#include "enemies/Zombie_Hitbox.h"

namespace varnok {

VARNOK_COMPONENT(Zombie_Hitbox);

}  // namespace varnok
