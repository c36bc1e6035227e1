#pragma once

#include "platform/core/Declaration.h"
#include "player/Damageable.h"

namespace varnok {

// What the player's bullets hurt: the health of an ordinary enemy or of the boss.
// Every hit scores a point; the hit that beats the enemy counts one kill.
class EnemyHealth : public platform::Component, public Damageable {
protected:
    void ScoreHit();
    void CountKill();
    // One drop roll: a uniform draw from 0 to 100, at most chance clones drop at
    // this object's position, resting on the ground below it (the bottom of its
    // picture on the first ground within a few units down). An empty drop
    // template drops nothing.
    bool RollDrop(float chance, const platform::TemplateRef& drop);
    // The death of either health: one drop roll, then the enemy goes at the end of the frame.
    void DropAndRemove(float chance, const platform::TemplateRef& drop);
    // The death effect, cloned over the middle of the enemy's picture; none when empty.
    void LeaveEffect(const platform::TemplateRef& effect);
    // Tells the level designer once, on start, that a drop can be rolled but has no template.
    void CheckDrop(float chance, const platform::TemplateRef& drop);
};

}  // namespace varnok
