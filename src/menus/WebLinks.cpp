/*
 * Opens web pages for menu buttons through the platform's address opener. Each button passes an
 * address, usually a setting of the build, and a log line to one shared method, where an empty
 * address means there is nothing to open.
 */
#include "menus/WebLinks.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/BuildSettings.h"
#include "platform/services/AddressOpener.h"

namespace varnok {

using namespace platform;

void WebLinks::Open(const std::string& address, const char* logLine) {
    // A page without an address (Twitter, Youtube, an unset setting) opens nothing.
    if (!address.empty()) Scene().GetServices().addresses->Open(address);
    Log().Write(logLine);
}

void WebLinks::RateUs() {
    const std::string& package = Scene().Build().Setting("packageId");
    // An unset package id must become an empty address here: the prefix alone would not be empty,
    // so Open would pass it on to the opener. The joined string is a temporary that lives until
    // the call to Open returns.
    Open(package.empty() ? "" : "market://details?id=" + package, "Opening Playstore!");
}
void WebLinks::HomePage() { Open(Scene().Build().Setting("homePage"), "Opening our webpage"); }
void WebLinks::Twitter() { Open("", "Opening our twitter page"); }
void WebLinks::Youtube() { Open("", "Opening our youtube channel"); }
void WebLinks::Tiktok() { Open(Scene().Build().Setting("tiktokPage"), "Opening our tiktok channel"); }
void WebLinks::Facebook() { Open(Scene().Build().Setting("facebookPage"), "Opening our Facebook"); }

void WebLinks::Declare(Declaration<WebLinks>& d) {
    d.Operation("RateUs", &WebLinks::RateUs)
        .Operation("HomePage", &WebLinks::HomePage)
        .Operation("Twitter", &WebLinks::Twitter)
        .Operation("Youtube", &WebLinks::Youtube)
        .Operation("Tiktok", &WebLinks::Tiktok)
        .Operation("Facebook", &WebLinks::Facebook);
}

VARNOK_COMPONENT(WebLinks);

}  // namespace varnok
