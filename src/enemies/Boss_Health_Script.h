#pragma once

#include "enemies/EnemyHealth.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace varnok {

// The boss's health: each hit scores a point; the beating hit counts the kill,
// hides the boss, makes it untouchable and shows the flag. From then on every
// frame rolls an ammunition drop until the boss is removed, 2 seconds after it
// was first found beaten. hitSound plays on every hit before the beating one,
// downSound on that one (it should be shorter than the 2 seconds the boss stays).
class Boss_Health_Script : public EnemyHealth {
public:
    float startHealth = 0;
    float chanceToSpawnAmmo = 0;  // percent per roll
    platform::ObjectRef flag;
    platform::ComponentRef<platform::CapsuleCollider2D> collider;
    platform::ComponentRef<platform::SpriteRenderer> renderer;
    platform::TemplateRef diePEffect;  // the death effect, cloned where the boss is beaten
    platform::TemplateRef ammoDrop;
    platform::ComponentRef<platform::AudioSource> hitSound;
    platform::ComponentRef<platform::AudioSource> downSound;

    void TakeDamage(float damage) override;
    bool IsActive() const { return isActive; }
    float Health() const { return hp; }

    void OnStart() override;
    void OnFrame() override;
    static void Declare(platform::Declaration<Boss_Health_Script>& d);

private:
    void Die();
    // Invisible and untouchable is not enough: a beaten boss also stops walking,
    // striking and shooting, and its zones and hit boxes go (all its children but the flag).
    void Disarm();

    float hp = 0;
    bool isActive = true;
    bool removalAsked = false;
};

}  // namespace varnok
