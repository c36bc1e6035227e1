#pragma once

#include "enemies/EnemyHealth.h"
#include "platform/animation/Animator.h"

namespace varnok {

// An ordinary enemy's health: each hit scores a point; the hit that takes it to
// 0 or below rolls the ammunition drop, removes the enemy and counts the kill.
class HealthScript : public EnemyHealth {
public:
    float startHealth = 0;
    float chanceToSpawnAmmo = 0;       // percent, 0 to 100
    platform::TemplateRef diePEffect;  // the death effect, cloned where the enemy is beaten
    platform::TemplateRef ammoDrop;

    void TakeDamage(float damage) override;
    float Health() const { return hp; }

    void OnStart() override;
    static void Declare(platform::Declaration<HealthScript>& d);

private:
    void Die();

    float hp = 0;
    platform::ComponentRef<platform::Animator> anim;
    bool dead = false;  // killed: further hits in the same frame still score but kill no more
};

}  // namespace varnok
