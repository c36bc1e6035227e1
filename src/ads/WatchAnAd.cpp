/*
 * A granted reward reads the stored coin count, taking 0 if absent, and writes back the sum.
 */
#include "ads/WatchAnAd.h"

#include "platform/store/SettingsStore.h"
#include "progress/CoinManager.h"
#include "progress/keys.h"

namespace varnok {

bool WatchAnAd::GrantReward() {
    CoinManager::SetPurse(Store(), Store().GetInt(keys::NumberOfCoins, 0) + kCoins);
    return true;
}

VARNOK_COMPONENT(WatchAnAd);

}  // namespace varnok
