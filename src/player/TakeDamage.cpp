#include "player/TakeDamage.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"

namespace varnok {

using namespace platform;

void TakeDamage::OnStart() {
    // The sprite drawn for the object: its own, or the first of its children (an
    // enemy whose picture sits on a child of its body).
    SpriteRend = Object().GetComponentInChildren<SpriteRenderer>();
    if (SpriteRenderer* r = SpriteRend.Get()) OGMaterial = r->material;
}

void TakeDamage::OnTriggerBegin(SceneObject& other) {
    if (fromTriggers) Touched(other);
}

// A player's bullet strikes an enemy's solid body: the flash answers that too.
void TakeDamage::OnCollisionBegin(const Collision& collision) {
    Touched(collision.other);
}

void TakeDamage::Touched(SceneObject& other) {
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
        .Field("fromTriggers", &TakeDamage::fromTriggers)
        .Operation("Sprite", &TakeDamage::Sprite);
}

VARNOK_COMPONENT(TakeDamage);

}  // namespace varnok
