/*
 * Pays out ammunition on the player's touch in two stages. The trigger handler credits the gun,
 * clears isActive and switches off sprite and collider; OnFrame then waits for the sound before
 * destroying the object.
 */
#include "player/AmmoCollector.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "player/Weapons.h"

namespace varnok {

using namespace platform;

void AmmoCollector::OnTriggerBegin(SceneObject& other) {
    if (!isActive || !other.CompareTag("Player")) return;
    if (AudioSource* sound = reloadSound.Get()) sound->Play();
    Weapons* gun = other.GetComponent<Weapons>();
    if (!gun) return;  // no gun: the pickup stays where it is
    gun->UpdateAmmo(ammoToAdd);
    isActive = false;
    // The object itself must live on, because its AudioSource is still playing.
    if (SpriteRenderer* r = renderer.Get()) r->SetEnabled(false);
    if (BoxCollider2D* c = collider.Get()) c->SetEnabled(false);
}

void AmmoCollector::OnFrame() {
    AudioSource* sound = reloadSound.Get();
    // With no sound to wait for, a taken pickup goes on the next frame.
    if (!isActive && !(sound && sound->IsPlaying())) Scene().Destroy(Object());
}

void AmmoCollector::Declare(Declaration<AmmoCollector>& d) {
    d.Field("collider", &AmmoCollector::collider)
        .Field("renderer", &AmmoCollector::renderer)
        .State("reloadSound", &AmmoCollector::reloadSound)
        .State("isActive", &AmmoCollector::isActive)
        .Field("ammoToAdd", &AmmoCollector::ammoToAdd);
}

VARNOK_COMPONENT(AmmoCollector);

}  // namespace varnok
