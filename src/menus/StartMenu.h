#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// The start scene's buttons: play the first level, quit, open the maker's page.
class StartMenu : public platform::Component {
public:
    platform::ObjectRef loadingScreen;

    void OnStart() override;
    void Play();
    void Quit();
    void Page();
    static void Declare(platform::Declaration<StartMenu>& d);
};

}  // namespace varnok
