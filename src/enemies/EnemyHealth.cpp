#include "enemies/EnemyHealth.h"

#include <optional>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "progress/EnemyCounter.h"
#include "progress/ScoreCounter.h"
#include "progress/keys.h"

namespace varnok {

using namespace platform;

void EnemyHealth::ScoreHit() {
    keys::RaiseAndStore(Store(), ScoreCounter::scoreValue, keys::ScoreValue);
}

void EnemyHealth::CountKill() {
    keys::RaiseAndStore(Store(), EnemyCounter::enemyCounter, keys::EnemyCounter);
}

namespace {

constexpr const char* kRestLayer = "Ground";  // what a drop comes to rest on
constexpr float kRestAbove = 0.5f;  // the search for it starts this far above the enemy's origin
constexpr float kRestBelow = 4;     // and reaches this far below it

// The middle of what is drawn for the object (its own sprite or its children's),
// or its position when nothing is.
Vec2 DrawnCenter(const SceneObject& object) {
    const SpriteRenderer* r = object.GetComponentInChildren<SpriteRenderer>();
    return r ? r->Bounds().Center() : object.GetTransform().Position();
}

}  // namespace

bool EnemyHealth::RollDrop(float chance, const TemplateRef& drop) {
    if (Random().Range(0.0f, 100.0f) > chance || !drop) return false;
    Vec2 at = GetTransform().Position();
    SceneObject* made = Scene().Clone(drop, at);
    if (!made) return false;
    int ground = Physics().World().Layers().IndexOf(kRestLayer);
    const SpriteRenderer* picture = made->GetComponentInChildren<SpriteRenderer>();
    if (ground < 0 || !picture) return true;
    LayerMask mask{1u << ground};
    std::optional<RaycastHit> floor =
        Physics().Raycast({at.x, at.y + kRestAbove}, {0, -1}, kRestAbove + kRestBelow, mask);
    if (!floor || floor->distance <= 0)
        return true;  // none below, or the enemy stood inside the ground
    made->GetTransform().SetPosition({at.x, at.y + floor->point.y - picture->Bounds().min.y});
    return true;
}

void EnemyHealth::LeaveEffect(const TemplateRef& effect) {
    if (effect) Scene().Clone(effect, DrawnCenter(Object()));
}

void EnemyHealth::DropAndRemove(float chance, const TemplateRef& drop) {
    RollDrop(chance, drop);
    Scene().Destroy(Object());
}

void EnemyHealth::CheckDrop(float chance, const TemplateRef& drop) {
    if (chance > 0 && !drop)
        Log().Write(TypeName() + " on " + Object().Path() + ": chanceToSpawnAmmo is " +
                    std::to_string(chance) + " but ammoDrop is not set; it drops nothing");
}

}  // namespace varnok
