/*
 * Asks the scene once, on start, to destroy the object after the fixed lifetime.
 */
#include "world/DestroyThis.h"

#include "platform/core/Scene.h"

namespace varnok {

using namespace platform;

void DestroyThis::OnStart() {
    Scene().Destroy(Object(), lifetime);
}

void DestroyThis::Declare(Declaration<DestroyThis>&) {}

VARNOK_COMPONENT(DestroyThis);

}  // namespace varnok
