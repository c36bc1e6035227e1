/*
 * Works out each frame whether the boss's bar is shown and how full it is, reading the state of
 * the other components on the same object without changing them.
 */
#include "enemies/BossHealthBar.h"

#include "enemies/AIPatrol.h"
#include "enemies/Boss_Health_Script.h"
#include "enemies/MeleeEnemy.h"
#include "platform/core/FieldCodecs.h"

namespace varnok {

using namespace platform;

void BossHealthBar::OnStart() {
    SetActive(bar, false);
}

void BossHealthBar::OnFrame() {
    const Boss_Health_Script* health = GetComponent<Boss_Health_Script>();
    if (!health) return;
    const MeleeEnemy* machine = GetComponent<MeleeEnemy>();
    const AIPatrol* gunner = GetComponent<AIPatrol>();  // stands to shoot once the hero is near
    // Once true it stays true, even if the hero walks away. The health test catches a hit from out
    // of range.
    fighting = fighting || (machine && machine->inRange) || (gunner && !gunner->mustPatrol) ||
               health->Health() < health->startHealth;
    SetActive(bar, fighting && health->IsActive());
    ui::UiRect* rect = fill.Get();
    // A startHealth of 0 gives an empty bar instead of a division by zero.
    if (rect)
        rect->SetFillShare(health->startHealth > 0 ? health->Health() / health->startHealth : 0);
}

void BossHealthBar::Declare(Declaration<BossHealthBar>& d) {
    d.Field("bar", &BossHealthBar::bar)
        .Field("fill", &BossHealthBar::fill)
        .State("fighting", &BossHealthBar::fighting);
}

VARNOK_COMPONENT(BossHealthBar);

}  // namespace varnok
