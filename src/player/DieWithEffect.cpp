/*
 * Clones the effect, then destroys the object, whose destroyed mark turns repeat calls away.
 */
#include "player/DieWithEffect.h"

#include "platform/core/Scene.h"

namespace varnok {

void DieWithEffect(platform::Component& dying, const platform::TemplateRef& effect) {
    if (dying.Object().IsDestroyed()) return;
    // With no effect set, the object still goes.
    if (effect) dying.Scene().Clone(effect, dying.GetTransform().Position());
    dying.Scene().Destroy(dying.Object());
}

}  // namespace varnok
