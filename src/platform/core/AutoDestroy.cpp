/*
 * On start, asks the scene to destroy the object after its lifetime, counting a negative or NaN
 * one as 0.
 */
#include "platform/core/AutoDestroy.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"

namespace platform {

void AutoDestroy::OnStart() {
    Scene().Destroy(Object(), lifetime > 0 ? lifetime : 0);
}

void AutoDestroy::Declare(Declaration<AutoDestroy>& d) {
    d.Field("lifetime", &AutoDestroy::lifetime);
}

VARNOK_COMPONENT(AutoDestroy);

}  // namespace platform
