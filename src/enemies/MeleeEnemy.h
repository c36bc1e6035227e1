#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Declaration.h"

namespace varnok {

// The melee enemy's machine, shared by every melee enemy class: patrol between
// two limit markers, chase the target its trigger area hands over, attack at
// attackDistance, rest for a cool-down between strikes. Its zones write target
// and inRange; the attack animation calls TriggerCooling when a strike is done.
class MeleeEnemy : public platform::Component {
public:
    float attackDistance = 0;  // planar distance to the target that starts an attack, world units
    float moveSpeed = 0;       // world units per second
    float timer = 0;           // authored: the cool-down in seconds; at run time its count-down
    platform::ObjectRef leftLimit;
    platform::ObjectRef rightLimit;
    platform::ObjectRef target;  // a limit, or the player
    bool inRange = false;        // the player is noticed and not yet lost
    platform::ObjectRef hotZone;
    platform::ObjectRef triggerArea;

    // Targets the farther limit (equal distances: the right one) and faces it.
    void SelectTarget();
    // Faces the target: a y angle of 180 when the target is to the left, else 0.
    void Flip();

    void OnCreate() override;
    void OnFrame() override;
    static void Declare(platform::Declaration<MeleeEnemy>& d);

protected:
    MeleeEnemy() = default;

private:
    bool Move();  // false when there is no target to walk to
    bool InsideofLimits() const;
    void EnemyLogic();
    void Attack();
    void StopAttack();
    void Cooldown();
    void TriggerCooling() { cooling = true; }
    bool Striking() const;  // the "Enemy_attack" state plays

    platform::ComponentRef<platform::Animator> anim;
    float distance = 0;
    bool attackMode = false;
    bool cooling = false;
    float intTimer = 0;
};

}  // namespace varnok
