/*
 * Buttons are wired by pairing each with a member function of the component. A missing button
 * reference ends the method at that point, so without a load button no banner is requested on
 * start either.
 */
#include "ads/PauseMenuAds.h"

#include "platform/core/Log.h"

namespace varnok {

using namespace platform;

template <class Op>
void PauseMenuAds::Attach(ui::Button& button, Op op) {
    button.AddListener([self = ComponentRef<PauseMenuAds>(this), op] {
        if (PauseMenuAds* ads = self.Get()) (ads->*op)();
    });
}

void PauseMenuAds::OnStart() {
    UsePlacement();
    ui::Button* load = _loadBannerButton.Get();
    if (!load) return;
    Attach(*load, &PauseMenuAds::LoadBanner);
    LoadBanner();
}

void PauseMenuAds::OnBannerLoaded() {
    Log().Write("Banner loaded");
    ShowBannerAd();
    ui::Button* show = _showBannerButton.Get();
    // Returning here leaves the hide button unwired too, even if it is set.
    if (!show) return;
    Attach(*show, &PauseMenuAds::ShowBannerAd);
    ui::Button* hide = _hideBannerButton.Get();
    if (!hide) return;
    Attach(*hide, &PauseMenuAds::HideBannerAd);
}

VARNOK_COMPONENT(PauseMenuAds);

}  // namespace varnok
