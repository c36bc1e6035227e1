#pragma once

#include "platform/core/Declaration.h"
#include "platform/render/SpriteRenderer.h"

namespace varnok {

// A hit flash: a bullet's touch (a trigger contact or a collision with an object
// tagged "Bullet") swaps the sprite's material for 0.09 seconds of real time (so it
// also flashes while the game is paused). The sprite is the object's own or, without
// one, the first among its children. The contacts of triggers on its children reach
// it too, so an enemy, whose zones are triggers the shots fly through, turns
// `fromTriggers` off and flashes only when a shot strikes its body.
class TakeDamage : public platform::Component {
public:
    platform::Material changedMaterial = platform::Material::Flash;
    bool fromTriggers =
        true;  // a bullet in one of its triggers flashes it (off: only a collision does)

    void OnStart() override;
    void OnTriggerBegin(platform::SceneObject& other) override;
    void OnCollisionBegin(const platform::Collision& collision) override;
    platform::Sequence Sprite();
    static void Declare(platform::Declaration<TakeDamage>& d);

private:
    void Touched(platform::SceneObject& other);

    platform::ComponentRef<platform::SpriteRenderer> SpriteRend;
    platform::Material OGMaterial = platform::Material::Normal;
};

}  // namespace varnok
