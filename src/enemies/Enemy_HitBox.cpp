#include "enemies/Enemy_HitBox.h"

namespace varnok {

VARNOK_COMPONENT(Enemy_HitBox);

}  // namespace varnok
