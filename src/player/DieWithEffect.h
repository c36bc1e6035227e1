#pragma once

#include "platform/core/Component.h"
#include "platform/core/References.h"

namespace varnok {

// The end of a bullet or a health: a copy of effect (when set) where the object
// stands, then the object goes at the end of the frame. Once only: an object
// already on its way out leaves no second effect.
void DieWithEffect(platform::Component& dying, const platform::TemplateRef& effect);

}  // namespace varnok
