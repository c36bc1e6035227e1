#pragma once

#include <string>

#include "platform/core/Declaration.h"
#include "platform/services/AdService.h"
#include "platform/ui/Button.h"

namespace varnok {

// A rewarded video advert behind a button. It keeps one advert of its placement
// loaded ahead: the button works from the first successful load, a press shows
// the advert and starts loading the next one at once, and a view watched to the
// end grants the reward and loads once more. Skipped views grant nothing.
//
// Reward grants nothing beyond its log line; the other members of the family
// (Rewarded, Revive, WatchAnAd) derive from it and differ only in GrantReward.
class Reward : public platform::Component,
               public platform::AdLoadListener,
               public platform::AdShowListener {
public:
    platform::ComponentRef<platform::ui::Button> _showAdButton;
    std::string _androidAdUnitId = "Rewarded_Android";
    std::string _iOSAdUnitId = "Rewarded_iOS";
    std::string _adUnitId;  // the placement in use, set on creation

    void LoadAd();
    void ShowAd();

    void OnAdLoaded(const std::string& placement) override;
    void OnAdFailedToLoad(const std::string& placement, platform::LoadError error,
                          const std::string& message) override;
    void OnShowFailure(const std::string& placement, platform::ShowError error,
                       const std::string& message) override;
    void OnShowStart(const std::string&) override {}
    void OnShowClick(const std::string&) override {}
    void OnShowComplete(const std::string& placement, platform::ShowCompletionState state) override;

    void OnCreate() override;
    void OnStart() override { LoadAd(); }
    void OnDestroy() override;
    static void Declare(platform::Declaration<Reward>& d);

protected:
    // The member's reward for a view watched to the end; false ends the completion
    // handling there (no further load).
    virtual bool GrantReward() { return true; }

private:
    int showListener_ = 0;  // the id of ShowAd among the button's handlers
};

}  // namespace varnok
