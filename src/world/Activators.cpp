/*
 * Switches blockWay1 on when an object tagged Player enters the trigger; entering again just sets
 * the same state.
 */
#include "world/Activators.h"

#include "platform/core/FieldCodecs.h"

namespace varnok {

using namespace platform;

void Activators::OnTriggerBegin(SceneObject& other) {
    if (other.CompareTag("Player")) SetActive(blockWay1, true);
}

void Activators::Declare(Declaration<Activators>& d) {
    d.Field("blockWay1", &Activators::blockWay1);
}

VARNOK_COMPONENT(Activators);

}  // namespace varnok
