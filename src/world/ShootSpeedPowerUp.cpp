/*
 * Registers the component and exposes its inherited amount as the field speedIncreaseAmount,
 * beside the shared timed fields.
 */
#include "world/ShootSpeedPowerUp.h"

#include "platform/core/FieldCodecs.h"

namespace varnok {

void ShootSpeedPowerUp::Declare(platform::Declaration<ShootSpeedPowerUp>& d) {
    DeclareFamily(d, "speedIncreaseAmount");
}

VARNOK_COMPONENT(ShootSpeedPowerUp);

}  // namespace varnok
