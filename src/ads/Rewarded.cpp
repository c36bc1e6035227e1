#include "ads/Rewarded.h"

namespace varnok {

VARNOK_COMPONENT(Rewarded);

}  // namespace varnok
