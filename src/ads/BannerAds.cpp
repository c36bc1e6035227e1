/*
 * Drives one banner placement through the game's advert service, passing this component as the
 * listener. Start picks the placement and position, then requests a load and a show back to back;
 * a successful load requests the show again. Scenes can also call load, show and hide by the
 * operation names declared at the end.
 */
#include "ads/BannerAds.h"

#include "ads/AdLines.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"

namespace varnok {

using namespace platform;

void BannerAds::UsePlacement() {
    // Has to run before a load or show, since both pass _adUnitId and it starts out empty.
    _adUnitId = PlacementFor(*this, _androidAdUnitId, _iOSAdUnitId);
    AdsOf(*this).SetBannerPosition(_bannerPosition);
}

void BannerAds::OnStart() {
    UsePlacement();
    LoadBanner();
    ShowBannerAd();  // does not wait for the load
}

void BannerAds::LoadBanner() {
    AdsOf(*this).LoadBanner(_adUnitId, this);
}
void BannerAds::ShowBannerAd() {
    AdsOf(*this).ShowBanner(_adUnitId, this);
}
void BannerAds::HideBannerAd() {
    // False hides the banner without destroying it.
    AdsOf(*this).HideBanner(false);
}

void BannerAds::OnBannerLoaded() {
    Log().Write("Banner loaded");
    ShowBannerAd();
}

void BannerAds::OnBannerError(const std::string& message) {
    Log().Write("Banner Error: " + message);
}

void BannerAds::OnDestroy() {
    // The service was handed a raw pointer to this component, so it has to drop it before the
    // component goes.
    AdsOf(*this).ForgetListener(this);
    for (const ComponentRef<ui::Button>* button :
         {&_loadBannerButton, &_showBannerButton, &_hideBannerButton}) {
        ui::Button* b = button->Get();
        if (!b) return;
        b->RemoveAllListeners();
    }
}

void BannerAds::Declare(Declaration<BannerAds>& d) {
    d.Field("_loadBannerButton", &BannerAds::_loadBannerButton)
        .Field("_showBannerButton", &BannerAds::_showBannerButton)
        .Field("_hideBannerButton", &BannerAds::_hideBannerButton)
        .Field("_bannerPosition", &BannerAds::_bannerPosition)
        .Field("_androidAdUnitId", &BannerAds::_androidAdUnitId)
        .Field("_iOSAdUnitId", &BannerAds::_iOSAdUnitId)
        .State("_adUnitId", &BannerAds::_adUnitId)
        .Operation("LoadBanner", &BannerAds::LoadBanner)
        .Operation("ShowBannerAd", &BannerAds::ShowBannerAd)
        .Operation("HideBannerAd", &BannerAds::HideBannerAd);
}

VARNOK_COMPONENT(BannerAds);

}  // namespace varnok
