#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Declaration.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace varnok {

// An ammunition pickup: the player's touch gives ammunition, hides the pickup,
// and removes it once its sound has finished.
class AmmoCollector : public platform::Component {
public:
    platform::ComponentRef<platform::BoxCollider2D> collider;
    platform::ComponentRef<platform::SpriteRenderer> renderer;
    int ammoToAdd = 0;

    void OnStart() override { reloadSound = GetComponent<platform::AudioSource>(); }
    void OnTriggerBegin(platform::SceneObject& other) override;
    void OnFrame() override;
    static void Declare(platform::Declaration<AmmoCollector>& d);

private:
    platform::ComponentRef<platform::AudioSource> reloadSound;
    bool isActive = true;
};

}  // namespace varnok
