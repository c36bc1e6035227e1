#pragma once

#include <string>

#include "platform/core/Declaration.h"
#include "platform/services/AdService.h"

namespace varnok {

// Starts the advert service as soon as it is created, with the game identifier
// of the platform the game runs on, and logs how the start-up went.
class sdk : public platform::Component, public platform::AdInitializationListener {
public:
    std::string _androidGameId;  // "": the build setting "androidGameId"
    std::string _iOsGameId;      // "": the build setting "iOsGameId"
    bool _testMode = true;
    std::string _gameId;  // the identifier in use, chosen on creation

    void InitializeAds();
    void OnInitializationComplete() override;
    void OnInitializationFailed(platform::InitializationError error,
                                const std::string& message) override;

    void OnCreate() override { InitializeAds(); }
    void OnDestroy() override;
    static void Declare(platform::Declaration<sdk>& d);
};

}  // namespace varnok
