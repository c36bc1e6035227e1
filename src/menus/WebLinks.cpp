/*
 * Turns button presses into opened links. Each operation picks an address, for most of them from
 * the build's settings, and hands it to Open, which passes it to LinkToast and then writes a log
 * line. The operations keep no state and can be called in any order.
 */
#include "menus/WebLinks.h"

#include "menus/LinkToast.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/PlatformInfo.h"

namespace varnok {

using namespace platform;

void WebLinks::Open(const std::string& address, const char* logLine) {
    // A page without an address (Twitter, Youtube, an unset setting) opens nothing.
    LinkToast::Open(*this, address);
    // Written without asking whether a page was opened, so the line records the press, not a
    // success.
    Log().Write(logLine);
}

void WebLinks::RateUs() {
    // A desktop has no store app: its browser opens the store's web page.
    if (Scene().GetServices().platform->Kind() == PlatformKind::Desktop) {
        Open(Scene().Build().Setting("storeWebPage"), "Opening Playstore!");
        return;
    }
    const std::string& package = Scene().Build().Setting("packageId");
    Open(package.empty() ? "" : "market://details?id=" + package, "Opening Playstore!");
}
void WebLinks::HomePage() {
    Open(Scene().Build().Setting("homePage"), "Opening our webpage");
}
void WebLinks::Twitter() {
    Open("", "Opening our twitter page");
}
void WebLinks::Youtube() {
    Open("", "Opening our youtube channel");
}
void WebLinks::Tiktok() {
    Open(Scene().Build().Setting("tiktokPage"), "Opening our tiktok channel");
}
void WebLinks::Facebook() {
    Open(Scene().Build().Setting("facebookPage"), "Opening our Facebook");
}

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
