#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Declaration.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace varnok {

// A pickup the player takes by touch: it plays the sound on its own object,
// hides its picture and shape at once, and removes itself once the sound ends.
class SoundPickup : public platform::Component {
public:
    platform::ComponentRef<platform::Collider2D> collider;
    platform::ComponentRef<platform::SpriteRenderer> renderer;

    void OnStart() override { sound = GetComponent<platform::AudioSource>(); }
    void OnTriggerBegin(platform::SceneObject& other) override;
    void OnFrame() override;
    // Taken: its sound may still be playing, but it is gone from play.
    bool Taken() const { return !isActive; }

protected:
    // What the touch gives the player; false when he lacks what it needs, and the
    // pickup stays where it is.
    virtual bool Give(platform::SceneObject& player) = 0;

    platform::ComponentRef<platform::AudioSource> sound;
    bool isActive = true;
};

}  // namespace varnok
