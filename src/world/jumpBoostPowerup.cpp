/*
 * Registers the component and exposes its inherited whole-number amount as the field
 * jumpBoostAmount.
 */
#include "world/jumpBoostPowerup.h"

#include "platform/core/FieldCodecs.h"

namespace varnok {

void jumpBoostPowerup::Declare(platform::Declaration<jumpBoostPowerup>& d) {
    DeclareFamily(d, "jumpBoostAmount");
}

VARNOK_COMPONENT(jumpBoostPowerup);

}  // namespace varnok
