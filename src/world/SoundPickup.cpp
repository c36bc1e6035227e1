/*
 * Spreads a pickup's end over two calls: a successful touch clears isActive and hides it, and
 * OnFrame destroys the object once its sound is no longer playing.
 */
#include "world/SoundPickup.h"

#include "platform/core/Scene.h"

namespace varnok {

using namespace platform;

void SoundPickup::OnTriggerBegin(SceneObject& other) {
    if (!isActive || !other.CompareTag("Player")) return;
    // Played before Give is asked, so a refused touch is heard too.
    if (AudioSource* s = sound.Get()) s->Play();
    if (!Give(other)) return;
    isActive = false;
    if (SpriteRenderer* r = renderer.Get()) r->SetEnabled(false);
    if (Collider2D* c = collider.Get()) c->SetEnabled(false);
}

void SoundPickup::OnFrame() {
    AudioSource* s = sound.Get();
    if (!isActive && !(s && s->IsPlaying())) Scene().Destroy(Object());
}

}  // namespace varnok
