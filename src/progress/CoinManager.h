#pragma once

#include "platform/store/SettingsStore.h"
#include "progress/HudCounter.h"

namespace varnok {

// The coin counter of a level: "x " and the purse, as the hearts read "x 3"; pickups raise its
// copy.
class CoinManager : public HudCounter {
public:
    static int numberOfCoins;  // the class-wide copy of "NumberOfCoins"

    CoinManager();
    // Every change of the purse other than a coin's raise-and-store (an advert's
    // reward, a purchase, the boss coin) writes the new purse to the store and to
    // the copy, so the HUD and the store never disagree.
    static void SetPurse(platform::SettingsStore& store, int coins);
    static void Declare(platform::Declaration<CoinManager>& d);
};

}  // namespace varnok
