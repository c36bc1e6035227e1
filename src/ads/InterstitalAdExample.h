#pragma once

#include <string>

#include "platform/core/Declaration.h"
#include "platform/services/AdService.h"

namespace varnok {

// An interstitial advert kept loaded ahead; ShowAd (bound in the scene) shows it
// and starts loading the next. Only failures are logged.
class InterstitalAdExample : public platform::Component,
                             public platform::AdLoadListener,
                             public platform::AdShowListener {
public:
    std::string _androidAdUnitId = "Interstitial_Android";
    std::string _iOsAdUnitId = "Interstitial_iOS";
    std::string _adUnitId;  // the placement in use, chosen on creation by the platform

    void LoadAd();
    void ShowAd();

    void OnAdLoaded(const std::string&) override {}
    void OnAdFailedToLoad(const std::string& placement, platform::LoadError error,
                          const std::string& message) override;
    void OnShowFailure(const std::string& placement, platform::ShowError error,
                       const std::string& message) override;
    void OnShowStart(const std::string&) override {}
    void OnShowClick(const std::string&) override {}
    void OnShowComplete(const std::string&, platform::ShowCompletionState) override {}

    void OnCreate() override;
    void OnStart() override { LoadAd(); }
    void OnDestroy() override;
    static void Declare(platform::Declaration<InterstitalAdExample>& d);
};

}  // namespace varnok
