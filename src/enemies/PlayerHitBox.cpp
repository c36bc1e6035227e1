/*
 * Turns a trigger contact with the player into lost hearts. OnStart fixes whose hearts are taken,
 * and order_, set by the derived class, decides whether the log line comes before or after the
 * damage.
 */
#include "enemies/PlayerHitBox.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "player/HeartSystem.h"

namespace varnok {

using namespace platform;

void PlayerHitBox::OnStart() {
    SceneObject* player = Scene().FindWithTag("Player");
    Player = player ? player->Ref() : ObjectRef();
}

void PlayerHitBox::OnTriggerBegin(SceneObject& other) {
    if (!other.CompareTag("Player")) return;
    if (order_ == LogLine::BeforeDamage) Log().Write("Hit Player!");
    SceneObject* player = Player.Get();  // the one found on start, not the one touching
    HeartSystem* hearts = player ? player->GetComponent<HeartSystem>() : nullptr;
    // Without a player or hearts, an AfterDamage box logs nothing either.
    if (!hearts) return;
    hearts->TakeDamage(damage);
    if (order_ == LogLine::AfterDamage) Log().Write("Hit Player!");
}

void PlayerHitBox::Declare(Declaration<PlayerHitBox>& d) {
    d.Field("damage", &PlayerHitBox::damage).Field("Player", &PlayerHitBox::Player);
}

}  // namespace varnok
