#pragma once

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Declaration.h"
#include "platform/ui/Text.h"

namespace varnok {

// The player's gun: one bullet per press of "Shoot", in the facing direction,
// while ammunition lasts and the last shot's cool-down has passed.
class Weapons : public platform::Component {
public:
    float shootTimer = 0;  // cool-down after each shot, game seconds
    platform::ComponentRef<platform::ui::Text> ammoText;
    platform::ObjectRef shootPos;  // the muzzle
    platform::TemplateRef bullet;
    int maxAmmo = 0;
    float shootSpeed = 900;  // launch factor: speed = shootSpeed x the physics step length
    platform::ComponentRef<platform::AudioSource> shootSound;

    void UpdateAmmo(int ammo);
    void SetMoveSpeed(float newSpeedAdjustment) { shootSpeed += newSpeedAdjustment; }
    platform::Sequence Shoot();
    int CurrentAmmo() const { return currentAmmo; }

    void OnStart() override;
    void OnPhysicsStep() override;
    void OnFrame() override;
    static void Declare(platform::Declaration<Weapons>& d);

private:
    float direction() const { return GetTransform().LocalScale().x < 0 ? -1.0f : 1.0f; }
    void RefreshLabel();

    bool isShooting = false;
    platform::ComponentRef<platform::Animator> anim;
    int currentAmmo = 0;
    bool pressWaiting = false;  // a press in a frame that ran no physics step
};

}  // namespace varnok
