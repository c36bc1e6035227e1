#include "world/jumpBoostPowerup.h"

#include "platform/core/FieldCodecs.h"

namespace varnok {

VARNOK_COMPONENT(jumpBoostPowerup);

}  // namespace varnok
