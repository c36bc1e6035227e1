#include "world/ShootSpeedPowerUp.h"

#include "platform/core/FieldCodecs.h"

namespace varnok {

VARNOK_COMPONENT(ShootSpeedPowerUp);

}  // namespace varnok
