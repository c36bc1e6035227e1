#pragma once

#include <string>

#include "platform/core/Declaration.h"
#include "platform/services/AdService.h"
#include "platform/ui/Button.h"

namespace varnok {

// Shows a banner as soon as its scene starts, and again once it has loaded.
// The banner is the service's: it stays on screen after this component goes.
class BannerAds : public platform::Component, public platform::BannerListener {
public:
    platform::ComponentRef<platform::ui::Button> _loadBannerButton;
    platform::ComponentRef<platform::ui::Button> _showBannerButton;
    platform::ComponentRef<platform::ui::Button> _hideBannerButton;
    platform::BannerPosition _bannerPosition = platform::BannerPosition::BottomCenter;
    std::string _androidAdUnitId = "Banner_Android";
    std::string _iOSAdUnitId = "Banner_iOS";
    std::string _adUnitId;  // the placement in use, set on start

    void LoadBanner();
    void ShowBannerAd();
    void HideBannerAd();

    void OnBannerLoaded() override;
    void OnBannerError(const std::string& message) override;
    void OnBannerClicked() override {}
    void OnBannerShown() override {}
    void OnBannerHidden() override {}

    void OnStart() override;
    // Removes every click handler of the load, show and hide buttons, in that
    // order; an unset button ends it there.
    void OnDestroy() override;
    static void Declare(platform::Declaration<BannerAds>& d);

protected:
    void UsePlacement();  // the placement and the banner position
};

}  // namespace varnok
