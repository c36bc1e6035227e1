#pragma once

#include "progress/HudCounter.h"

namespace varnok {

// The coin counter of a level: "X " and the purse; pickups raise its copy.
class CoinManager : public HudCounter {
public:
    static int numberOfCoins;  // the class-wide copy of "NumberOfCoins"

    CoinManager();
    static void Declare(platform::Declaration<CoinManager>& d);
};

}  // namespace varnok
