#include "enemies/TheBoss.h"

namespace varnok {

VARNOK_COMPONENT(TheBoss);

}  // namespace varnok
