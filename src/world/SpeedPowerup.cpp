#include "world/SpeedPowerup.h"

#include "platform/core/FieldCodecs.h"

namespace varnok {

VARNOK_COMPONENT(SpeedPowerup);

}  // namespace varnok
