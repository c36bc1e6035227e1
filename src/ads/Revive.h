#pragma once

#include "ads/Reward.h"

namespace varnok {

// The game-over panel's rewarded advert: a view watched to the end brings the
// dead player back on the spot with full hearts.
class Revive : public Reward {
public:
    static void Declare(platform::Declaration<Revive>& d) { d.Inherit<Reward>(); }

protected:
    bool GrantReward() override;
};

}  // namespace varnok
