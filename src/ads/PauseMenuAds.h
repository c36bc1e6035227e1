#pragma once

#include "ads/BannerAds.h"

namespace varnok {

// The pause menu's banner: loads on start without showing, and wires the load
// button at once and the show and hide buttons at every successful load (they
// accumulate: after n loads one press shows, or hides, n times).
class PauseMenuAds : public BannerAds {
public:
    void OnStart() override;
    void OnBannerLoaded() override;
    static void Declare(platform::Declaration<PauseMenuAds>& d) { d.Inherit<BannerAds>(); }

private:
    // A handler that does nothing once this component is gone.
    template <class Op>
    void Attach(platform::ui::Button& button, Op op);
};

}  // namespace varnok
