#include "enemies/HotZoneCheck.h"

namespace varnok {

VARNOK_COMPONENT(HotZoneCheck);

}  // namespace varnok
