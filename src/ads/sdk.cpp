/*
 * Picks one of two game identifiers by platform kind and starts the advert service with it,
 * passing the component itself as listener. The service reports the outcome through one of the two
 * initialization callbacks, which only write to the log. Destruction withdraws the listener.
 */
#include "ads/sdk.h"

#include "ads/AdLines.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/services/PlatformInfo.h"

namespace varnok {

using namespace platform;

void sdk::InitializeAds() {
    const BuildSettings& build = Scene().Build();
    // An identifier already set in the field wins; the build setting only fills an empty one.
    if (_androidGameId.empty()) _androidGameId = build.Setting("androidGameId");
    if (_iOsGameId.empty()) _iOsGameId = build.Setting("iOsGameId");
    // Every kind but IPhone, desktop included, gets the Android identifier.
    _gameId = Scene().GetServices().platform->Kind() == PlatformKind::IPhone ? _iOsGameId
                                                                             : _androidGameId;
    AdsOf(*this).Initialize(_gameId, _testMode, this);
}

void sdk::OnInitializationComplete() {
    Log().Write("Ovantis Ads Initialization complete.");
}

void sdk::OnInitializationFailed(InitializationError error, const std::string& message) {
    Log().Write(std::string("Ovantis Ads Initialization Failed: ") + EnumName(error) + " - " +
                message);
}

void sdk::OnDestroy() {
    // The service holds a pointer to this component, so it has to drop it here.
    AdsOf(*this).ForgetListener(this);
}

void sdk::Declare(Declaration<sdk>& d) {
    d.Field("_androidGameId", &sdk::_androidGameId)
        .Field("_iOsGameId", &sdk::_iOsGameId)
        .Field("_testMode", &sdk::_testMode)
        .State("_gameId", &sdk::_gameId)
        .Operation("InitializeAds", &sdk::InitializeAds);
}

VARNOK_COMPONENT(sdk);

}  // namespace varnok
