/*
 * Flashes the sprite when an object tagged Bullet enters the trigger. Each touch starts its own
 * Sprite sequence, and all of them return to the one material remembered by OnStart.
 */
#include "player/TakeDamage.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"

namespace varnok {

using namespace platform;

void TakeDamage::OnStart() {
    SpriteRend = GetComponent<SpriteRenderer>();
    // Read once at the start, not for each flash, since a flash begun during another would
    // otherwise remember changedMaterial as the normal look.
    if (SpriteRenderer* r = SpriteRend.Get()) OGMaterial = r->material;
}

void TakeDamage::OnTriggerBegin(SceneObject& other) {
    if (!other.CompareTag("Bullet")) return;
    StartSequence(Sprite());
    Log().Write("Enemy Hit");
}

Sequence TakeDamage::Sprite() {
    SpriteRenderer* r = SpriteRend.Get();
    if (!r) co_return;
    r->material = changedMaterial;
    co_await WaitRealSeconds(0.05f);
    co_await WaitRealSeconds(0.04f);
    // Overlapping flashes: the first to end restores the start material.
    if (SpriteRenderer* still = SpriteRend.Get()) still->material = OGMaterial;
}

void TakeDamage::Declare(Declaration<TakeDamage>& d) {
    d.State("SpriteRend", &TakeDamage::SpriteRend)
        .State("OGMaterial", &TakeDamage::OGMaterial)
        .Field("changedMaterial", &TakeDamage::changedMaterial)
        .Operation("Sprite", &TakeDamage::Sprite);
}

VARNOK_COMPONENT(TakeDamage);

}  // namespace varnok
