#include "player/Weapons.h"

#include <algorithm>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody2D.h"

namespace varnok {

using namespace platform;

void Weapons::OnStart() {
    isShooting = false;
    currentAmmo = maxAmmo;
    anim = GetComponent<Animator>();
    RefreshLabel();
}

void Weapons::OnPhysicsStep() {
    // Polled in the physics step: when a frame holds two steps the first fires and
    // sets isShooting, so one press never fires twice.
    bool pressed = Input().GetButtonDown(Button::Shoot) || pressWaiting;
    pressWaiting = false;
    if (pressed && !isShooting && currentAmmo >= 1) {
        StartSequence(Shoot());
        UpdateAmmo(-1);
        if (AudioSource* sound = shootSound.Get()) sound->Play();
    }
    RefreshLabel();
}

void Weapons::OnFrame() {
    // At 60 frames a second with 50 physics steps, one frame in six runs no step;
    // a press that went down in such a frame waits for the next step instead of
    // being lost. While time is stopped nothing waits.
    if (Input().GetButtonDown(Button::Shoot) && Scene().PhysicsStepsLastFrame() == 0 &&
        Scene().TimeScale() > 0)
        pressWaiting = true;
}

Sequence Weapons::Shoot() {
    isShooting = true;
    SceneObject* muzzle = shootPos.Get();
    SceneObject* shot = muzzle ? Scene().Clone(bullet, muzzle->GetTransform().Position()) : nullptr;
    if (!shot) co_return;
    float d = direction();
    if (auto* body = shot->GetComponent<Rigidbody2D>())
        body->SetVelocity({Time().fixedDeltaTime * shootSpeed * d, 0});
    Vec3 scale = shot->GetTransform().LocalScale();
    shot->GetTransform().SetLocalScale({scale.x * d, scale.y, scale.z});
    if (Animator* a = anim.Get()) a->SetBool("isShooting", true);
    co_await WaitGameSeconds(shootTimer);
    isShooting = false;
    if (Animator* a = anim.Get()) a->SetBool("isShooting", false);
}

void Weapons::UpdateAmmo(int ammo) {
    currentAmmo = std::min(currentAmmo + ammo, maxAmmo);
    RefreshLabel();
}

void Weapons::RefreshLabel() {
    if (ui::Text* label = ammoText.Get())
        label->text = std::to_string(currentAmmo) + "/" + std::to_string(maxAmmo);
}

void Weapons::Declare(Declaration<Weapons>& d) {
    d.Field("shootTimer", &Weapons::shootTimer)
        .State("isShooting", &Weapons::isShooting)
        .Field("ammoText", &Weapons::ammoText)
        .Field("shootPos", &Weapons::shootPos)
        .Field("bullet", &Weapons::bullet)
        .State("anim", &Weapons::anim)
        .State("currentAmmo", &Weapons::currentAmmo)
        .State("pressWaiting", &Weapons::pressWaiting)
        .Field("maxAmmo", &Weapons::maxAmmo)
        .Field("shootSpeed", &Weapons::shootSpeed)
        .Field("shootSound", &Weapons::shootSound)
        .Operation("UpdateAmmo", &Weapons::UpdateAmmo)
        .Operation("SetMoveSpeed", &Weapons::SetMoveSpeed)
        .Operation("Shoot", &Weapons::Shoot);
}

VARNOK_COMPONENT(Weapons);

}  // namespace varnok
