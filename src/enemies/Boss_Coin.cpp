/*
 * Pays out on the player's first contact, setting `taken` before anything else so that a repeated
 * contact stops at the first test.
 */
#include "enemies/Boss_Coin.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"
#include "progress/CoinManager.h"
#include "progress/keys.h"

namespace varnok {

using namespace platform;

void Boss_Coin::OnTriggerBegin(SceneObject& other) {
    if (taken || !other.CompareTag("Player")) return;
    taken = true;
    // SetPurse gets the new total: 40 coins and an amount of 25 pass 65.
    CoinManager::SetPurse(Store(), CoinManager::numberOfCoins + amount);
    Scene().Destroy(Object());
}

void Boss_Coin::Declare(Declaration<Boss_Coin>& d) {
    d.Field("amount", &Boss_Coin::amount).State("taken", &Boss_Coin::taken);
}

VARNOK_COMPONENT(Boss_Coin);

}  // namespace varnok
