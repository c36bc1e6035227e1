/*
 * Turns hits and kills into stored counters and settles what a beaten enemy leaves behind.
 * DropAndRemove rolls before it destroys, so the clone can still take the enemy's position.
 */
#include "enemies/EnemyHealth.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "progress/EnemyCounter.h"
#include "progress/ScoreCounter.h"
#include "progress/keys.h"

namespace varnok {

using namespace platform;

void EnemyHealth::ScoreHit() { keys::RaiseAndStore(Store(), ScoreCounter::scoreValue, keys::ScoreValue); }

void EnemyHealth::CountKill() { keys::RaiseAndStore(Store(), EnemyCounter::enemyCounter, keys::EnemyCounter); }

bool EnemyHealth::RollDrop(float chance, const TemplateRef& drop) {
    // A draw equal to chance still drops: with chance 30, a draw of 30 passes and 30.1 fails. The
    // draw is made even when drop is empty.
    if (Random().Range(0.0f, 100.0f) > chance || !drop) return false;
    return Scene().Clone(drop, GetTransform().Position()) != nullptr;
}

void EnemyHealth::DropAndRemove(float chance, const TemplateRef& drop) {
    RollDrop(chance, drop);
    Scene().Destroy(Object());
}

void EnemyHealth::CheckDrop(float chance, const TemplateRef& drop) {
    if (chance > 0 && !drop)
        Log().Write(TypeName() + " on " + Object().Path() + ": chanceToSpawnAmmo is " + std::to_string(chance) +
                    " but ammoDrop is not set; it drops nothing");
}

}  // namespace varnok
