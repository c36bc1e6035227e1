/*
 * Adds kCoins to the stored count, reading a missing key as 0: 12 coins become 17.
 */
#include "ads/WatchAnAd.h"

#include "platform/store/SettingsStore.h"
#include "progress/keys.h"

namespace varnok {

bool WatchAnAd::GrantReward() {
    Store().SetInt(keys::NumberOfCoins, Store().GetInt(keys::NumberOfCoins, 0) + kCoins);
    return true;
}

VARNOK_COMPONENT(WatchAnAd);

}  // namespace varnok
