#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Declaration.h"
#include "platform/core/FieldCodecs.h"

namespace varnok {

// The trigger area of a melee enemy of class Enemy: when the player walks in it
// hands him over as the target, switches the hot zone on and itself off.
template <class Enemy>
class TriggerAreaFor : public platform::Component {
public:
    void OnCreate() override { enemyParent = Object().template GetComponentInParent<Enemy>(); }

    void OnTriggerBegin(platform::SceneObject& other) override {
        if (!other.CompareTag("Player")) return;
        Object().SetActive(false);
        Enemy* enemy = enemyParent.Get();
        if (!enemy) return;
        enemy->target = other.Ref();
        enemy->inRange = true;
        platform::SetActive(enemy->hotZone, true);
    }

    static void Declare(platform::Declaration<TriggerAreaFor>& d) {
        d.State("enemyParent", &TriggerAreaFor::enemyParent);
    }

private:
    platform::ComponentRef<Enemy> enemyParent;
};

// The hot zone of a melee enemy of class Enemy: keeps the enemy turned towards
// the player while he is inside (except during a strike); when he leaves it lets
// him go, switches the trigger area back on and itself off.
template <class Enemy>
class HotZoneFor : public platform::Component {
public:
    void OnCreate() override {
        enemyParent = Object().template GetComponentInParent<Enemy>();
        anim = Object().template GetComponentInParent<platform::Animator>();
    }

    void OnTriggerBegin(platform::SceneObject& other) override {
        if (other.CompareTag("Player")) inRange = true;
    }

    void OnFrame() override {
        if (!inRange) return;
        platform::Animator* a = anim.Get();
        Enemy* enemy = enemyParent.Get();
        if (a && enemy && !a->IsInState("Enemy_attack")) enemy->Flip();
    }

    void OnTriggerEnd(platform::SceneObject& other) override {
        if (!other.CompareTag("Player")) return;
        inRange = false;
        Object().SetActive(false);
        Enemy* enemy = enemyParent.Get();
        if (!enemy || !platform::SetActive(enemy->triggerArea, true)) return;
        enemy->inRange = false;
        enemy->SelectTarget();
    }

    static void Declare(platform::Declaration<HotZoneFor>& d) {
        d.State("enemyParent", &HotZoneFor::enemyParent)
            .State("inRange", &HotZoneFor::inRange)
            .State("anim", &HotZoneFor::anim);
    }

private:
    platform::ComponentRef<Enemy> enemyParent;
    bool inRange = false;
    platform::ComponentRef<platform::Animator> anim;
};

}  // namespace varnok
