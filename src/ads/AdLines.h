#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/services/AdService.h"
#include "platform/services/PlatformInfo.h"

namespace varnok {

// The advert service of the component's game.
inline platform::AdService& AdsOf(const platform::Component& c) {
    return *c.Scene().GetServices().ads;
}

// The placement of the running platform: the iOS one on an iPhone, the Android one elsewhere.
inline const std::string& PlacementFor(const platform::Component& c, const std::string& android,
                                       const std::string& iOS) {
    return c.Scene().GetServices().platform->Kind() == platform::PlatformKind::IPhone ? iOS
                                                                                      : android;
}

// "Error showing Ad Unit <placement>: <kind> - <message>", as every full-screen advert logs it.
inline std::string ShowErrorLine(const std::string& placement, platform::ShowError error,
                                 const std::string& message) {
    return "Error showing Ad Unit " + placement + ": " + platform::EnumName(error) + " - " +
           message;
}

}  // namespace varnok
