#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// A level is played without a banner: one the menus left on screen is hidden
// (not destroyed) as the level starts. The pause menu's Show banner brings it back.
class PlayWithoutBanner : public platform::Component {
public:
    void OnStart() override;
    static void Declare(platform::Declaration<PlayWithoutBanner>&) {}
};

}  // namespace varnok
