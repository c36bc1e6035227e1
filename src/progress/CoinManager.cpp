/*
 * Binds the shared HUD counter to the coin purse: the base class loads and draws the number, and
 * this class adds a way to overwrite it.
 */
#include "progress/CoinManager.h"

#include "platform/core/FieldCodecs.h"
#include "progress/keys.h"

namespace varnok {

int CoinManager::numberOfCoins = 0;

CoinManager::CoinManager() : HudCounter(numberOfCoins, keys::NumberOfCoins, "x ") {}

void CoinManager::SetPurse(platform::SettingsStore& store, int coins) {
    numberOfCoins = coins;
    store.SetInt(keys::NumberOfCoins, coins);
}

void CoinManager::Declare(platform::Declaration<CoinManager>& d) {
    d.Shared("numberOfCoins", &numberOfCoins).State("coinText", &CoinManager::label);
}

VARNOK_COMPONENT(CoinManager);

}  // namespace varnok
