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
    if (Input().GetButtonDown(Button::Shoot) && !isShooting && currentAmmo >= 1) {
        StartSequence(Shoot());
        UpdateAmmo(-1);
        if (AudioSource* sound = shootSound.Get()) sound->Play();
    }
    RefreshLabel();
}

Sequence Weapons::Shoot() {
    isShooting = true;
    SceneObject* muzzle = shootPos.Get();
    SceneObject* shot = muzzle ? Scene().Clone(bullet, muzzle->GetTransform().Position()) : nullptr;
    if (!shot) co_return;
    float d = direction();
    if (auto* body = shot->GetComponent<Rigidbody2D>()) body->SetVelocity({Time().fixedDeltaTime * shootSpeed * d, 0});
    shot->GetTransform().localScale.x *= d;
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
    if (ui::Text* label = ammoText.Get()) label->text = std::to_string(currentAmmo) + "/" + std::to_string(maxAmmo);
}

void Weapons::Declare(Declaration<Weapons>& d) {
    d.Field("shootTimer", &Weapons::shootTimer)
        .State("isShooting", &Weapons::isShooting)
        .Field("ammoText", &Weapons::ammoText)
        .Field("shootPos", &Weapons::shootPos)
        .Field("bullet", &Weapons::bullet)
        .State("anim", &Weapons::anim)
        .State("currentAmmo", &Weapons::currentAmmo)
        .Field("maxAmmo", &Weapons::maxAmmo)
        .Field("shootSpeed", &Weapons::shootSpeed)
        .Field("shootSound", &Weapons::shootSound)
        .Operation("UpdateAmmo", &Weapons::UpdateAmmo)
        .Operation("SetMoveSpeed", &Weapons::SetMoveSpeed)
        .Operation("Shoot", &Weapons::Shoot);
}

VARNOK_COMPONENT(Weapons);

}  // namespace varnok
