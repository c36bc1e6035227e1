#pragma once

#include "ads/Reward.h"

namespace varnok {

// The rewarded advert for coins: a view watched to the end adds 5 coins to the
// stored purse, and the HUD's coin counter shows them at once.
class WatchAnAd : public Reward {
public:
    static constexpr int kCoins = 5;
    static void Declare(platform::Declaration<WatchAnAd>& d) { d.Inherit<Reward>(); }

protected:
    bool GrantReward() override;
};

}  // namespace varnok
