#pragma once

#include "ads/Reward.h"

namespace varnok {

// The same rewarded advert as Reward, under the second name scenes use for it.
class Rewarded : public Reward {
public:
    static void Declare(platform::Declaration<Rewarded>& d) { d.Inherit<Reward>(); }
};

}  // namespace varnok
