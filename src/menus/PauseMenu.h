#pragma once

#include <memory>

#include "platform/core/Declaration.h"

namespace platform {
struct AsyncSceneLoad;
}

namespace varnok {

// The level's pause menu: Escape or the pause button stops time and shows the
// menu; resume, restart, home and quit; R reloads the level. Losing the window's
// focus in play pauses too, unless the store's "PauseOnFocusLoss" is 0.
class PauseMenu : public platform::Component {
public:
    platform::ObjectRef pauseMenu;
    platform::ObjectRef coins;
    platform::ObjectRef hearts;
    platform::ObjectRef ammo;
    platform::ObjectRef loadingScreen;
    platform::ObjectRef controller;
    platform::ObjectRef screenShots;

    void pauseButton();
    void resume();
    void unpause();
    void restart();
    void home();
    void quit();
    // Waits, frame by frame, for a background load to be ready, then lets it in.
    platform::Sequence WaitForLoading(std::shared_ptr<platform::AsyncSceneLoad> operation);

    void OnFrame() override;
    static void Declare(platform::Declaration<PauseMenu>& d);

private:
    bool ShowOverlay(bool shown);  // false when a step's object is missing
};

}  // namespace varnok
