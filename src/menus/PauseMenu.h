#pragma once

#include <memory>

#include "platform/core/Declaration.h"
#include "platform/ui/Text.h"

namespace platform {
struct AsyncSceneLoad;
}

namespace varnok {

// The level's pause menu: Escape or the pause button stops time and shows the
// menu; resume, restart, home and quit; R reloads the level. Losing the window's
// focus in play pauses too, unless the store's "PauseOnFocusLoss" is 0. The
// loading screen's `loadingName` reads the level's name, which a restart (or a
// try from a checkpoint) shows while the level opens again; home clears it.
class PauseMenu : public platform::Component {
public:
    platform::ObjectRef pauseMenu;
    platform::ObjectRef coins;
    platform::ObjectRef hearts;
    platform::ObjectRef ammo;
    platform::ObjectRef loadingScreen;
    platform::ObjectRef controller;
    platform::ObjectRef screenShots;
    platform::ComponentRef<platform::ui::Text> loadingName;

    void pauseButton();
    void resume();
    void unpause();
    void restart();
    void home();
    void quit();
    // Waits, frame by frame, for a background load to be ready, then lets it in.
    platform::Sequence WaitForLoading(std::shared_ptr<platform::AsyncSceneLoad> operation);

    void OnStart() override;
    void OnFrame() override;
    static void Declare(platform::Declaration<PauseMenu>& d);

private:
    bool ShowOverlay(bool shown);  // false when a step's object is missing
};

}  // namespace varnok
