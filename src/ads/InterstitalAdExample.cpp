/*
 * Requests a full-screen advert on start and shows it on demand, with this component listening for
 * both the load and the show. The placement is fixed on creation, because the load on start
 * already needs it. Failures end in a log line; no retry is made from the callbacks.
 */
#include "ads/InterstitalAdExample.h"

#include "ads/AdLines.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"

namespace varnok {

using namespace platform;

void InterstitalAdExample::OnCreate() {
    _adUnitId = PlacementFor(*this, _androidAdUnitId, _iOsAdUnitId);
}

void InterstitalAdExample::LoadAd() {
    Log().Write("Loading Ad: " + _adUnitId);
    AdsOf(*this).Load(_adUnitId, this);
}

void InterstitalAdExample::ShowAd() {
    Log().Write("Showing Ad: " + _adUnitId);
    AdsOf(*this).Show(_adUnitId, this);
    // Requested without waiting for the show's outcome, so a failed show is followed by a load
    // too. After a failed load, the next request comes with the next LoadAd or ShowAd call.
    LoadAd();
}

void InterstitalAdExample::OnAdFailedToLoad(const std::string& placement, LoadError error,
                                            const std::string& message) {
    Log().Write("Error loading Ad Unit: " + placement + " - " + EnumName(error) + " - " + message);
}

void InterstitalAdExample::OnShowFailure(const std::string& placement, ShowError error,
                                         const std::string& message) {
    Log().Write(ShowErrorLine(placement, error, message));
}

void InterstitalAdExample::OnDestroy() {
    AdsOf(*this).ForgetListener(this);
}

void InterstitalAdExample::Declare(Declaration<InterstitalAdExample>& d) {
    d.Field("_androidAdUnitId", &InterstitalAdExample::_androidAdUnitId)
        .Field("_iOsAdUnitId", &InterstitalAdExample::_iOsAdUnitId)
        .State("_adUnitId", &InterstitalAdExample::_adUnitId)
        .Operation("LoadAd", &InterstitalAdExample::LoadAd)
        .Operation("ShowAd", &InterstitalAdExample::ShowAd);
}

VARNOK_COMPONENT(InterstitalAdExample);

}  // namespace varnok
