#pragma once

#include "ads/Reward.h"

namespace varnok {

// The shop's rewarded advert: a view watched to the end adds 5 coins to the
// stored purse (the HUD's copies are not touched).
class WatchAnAd : public Reward {
public:
    static constexpr int kCoins = 5;
    static void Declare(platform::Declaration<WatchAnAd>& d) { d.Inherit<Reward>(); }

protected:
    bool GrantReward() override;
};

}  // namespace varnok
