#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// A player bullet: lives dieTime game seconds; its first collision with anything
// but the player hurts that object's health (its Damageable, if it has one), ends the
// bullet with its impact effect and shakes the camera.
class Bullet : public platform::Component {
public:
    float dieTime = 0;                 // game seconds
    platform::TemplateRef diePEffect;  // cloned where the bullet dies; may be empty

    platform::Sequence Timer();
    void Die();

    void OnStart() override;
    void OnCollisionBegin(const platform::Collision& collision) override { Hit(collision.other); }
    static void Declare(platform::Declaration<Bullet>& d);

private:
    void Hit(platform::SceneObject& other);
};

}  // namespace varnok
