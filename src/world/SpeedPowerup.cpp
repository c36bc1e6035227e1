/*
 * Registers the component and exposes its inherited amount as the field speedIncreaseAmount.
 */
#include "world/SpeedPowerup.h"

#include "platform/core/FieldCodecs.h"

namespace varnok {

void SpeedPowerup::Declare(platform::Declaration<SpeedPowerup>& d) {
    DeclareFamily(d, "speedIncreaseAmount");
}

VARNOK_COMPONENT(SpeedPowerup);

}  // namespace varnok
