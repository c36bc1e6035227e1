#pragma once

#include "platform/core/Math.h"

namespace platform {
class Scene;
}

namespace app {

// Puts the hero of a scene just made at a point, as if the level started there: every
// root object tagged "Player" (each bullet variant of the hero, active or not) goes to
// it, and the main camera moves by as much, keeping where it stands from the hero.
// False when the scene has no hero.
bool PlaceHero(platform::Scene& scene, platform::Vec2 at);

// Where the hero of the scene stands (the active one first); false when there is none.
bool HeroPosition(const platform::Scene& scene, platform::Vec2& out);

}  // namespace app
