/*
 * Runs a rewarded advert from button to reward. Creation picks the placement and disables the
 * button, a successful load enables it, and a press disables it again, shows the advert and
 * requests the next. A completed view goes through GrantReward, which derived classes override.
 * The button's interactable flag thus tells whether a press can start a show.
 */
#include "ads/Reward.h"

#include "ads/AdLines.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"

namespace varnok {

using namespace platform;

void Reward::OnCreate() {
    _adUnitId = PlacementFor(*this, _androidAdUnitId, _iOSAdUnitId);
    if (ui::Button* button = _showAdButton.Get()) button->interactable = false;
}

void Reward::LoadAd() {
    Log().Write("Loading Ad: " + _adUnitId);
    AdsOf(*this).Load(_adUnitId, this);
}

void Reward::OnAdLoaded(const std::string& placement) {
    Log().Write("Ad Loaded: " + placement);
    // Another placement's load is logged but leaves the button as it was.
    if (placement != _adUnitId) return;
    ui::Button* button = _showAdButton.Get();
    if (!button) return;
    // However many loads succeed, one press shows one advert.
    if (!button->HasListener(showListener_)) {
        // The handler holds a ComponentRef instead of this, so a press after the component is gone
        // does nothing.
        showListener_ = button->AddListener([self = ComponentRef<Reward>(this)] {
            if (Reward* reward = self.Get()) reward->ShowAd();
        });
    }
    button->interactable = true;
}

void Reward::ShowAd() {
    ui::Button* button = _showAdButton.Get();
    // Without a button nothing is shown, even when ShowAd is called as an operation.
    if (!button) return;
    // Comes before LoadAd, whose success callback enables the button again; disabling it
    // afterwards could undo that.
    button->interactable = false;
    AdsOf(*this).Show(_adUnitId, this);
    LoadAd();  // the next advert loads while this one plays
}

void Reward::OnShowComplete(const std::string& placement, ShowCompletionState state) {
    // A skipped view or another placement stops here, before the log line and the reward.
    if (placement != _adUnitId || state != ShowCompletionState::Completed) return;
    Log().Write("Ovantis Ads Rewarded Ad Completed");
    if (!GrantReward()) return;
    AdsOf(*this).Load(_adUnitId, this);
}

void Reward::OnAdFailedToLoad(const std::string& placement, LoadError error,
                              const std::string& message) {
    Log().Write("Error loading Ad Unit " + placement + ": " + EnumName(error) + " - " + message);
}

void Reward::OnShowFailure(const std::string& placement, ShowError error,
                           const std::string& message) {
    Log().Write(ShowErrorLine(placement, error, message));
}

void Reward::OnDestroy() {
    AdsOf(*this).ForgetListener(this);
    if (ui::Button* button = _showAdButton.Get()) button->RemoveAllListeners();
}

void Reward::Declare(Declaration<Reward>& d) {
    d.Field("_showAdButton", &Reward::_showAdButton)
        .Field("_androidAdUnitId", &Reward::_androidAdUnitId)
        .Field("_iOSAdUnitId", &Reward::_iOSAdUnitId)
        .State("_adUnitId", &Reward::_adUnitId)
        .Operation("LoadAd", &Reward::LoadAd)
        .Operation("ShowAd", &Reward::ShowAd);
}

VARNOK_COMPONENT(Reward);

}  // namespace varnok
