#include "ads/PlayWithoutBanner.h"

#include "ads/AdLines.h"

namespace varnok {

void PlayWithoutBanner::OnStart() {
    AdsOf(*this).HideBanner(false);
}

VARNOK_COMPONENT(PlayWithoutBanner);

}  // namespace varnok
