#pragma once

#include "progress/HudCounter.h"

namespace varnok {

// The purse as it was stored when this counter was made (a display copy no pickup raises).
class CoinStats : public HudCounter {
public:
    static int numberOfCoins;  // the class-wide copy of "NumberOfCoins"

    CoinStats();
    static void Declare(platform::Declaration<CoinStats>& d);
};

}  // namespace varnok
