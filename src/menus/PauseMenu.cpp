/*
 * Pauses and leaves a level by setting the scene's time scale and switching the menu, overlay and
 * loading screen objects. OnFrame turns key presses, lost focus and pad changes into the same
 * calls the menu's buttons use. Several methods return as soon as SetActive fails, so the order of
 * their steps decides what has already taken effect by then.
 */
#include "menus/PauseMenu.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "progress/BuildLevels.h"
#include "progress/keys.h"

namespace varnok {

using namespace platform;

// Switches the parts in the listed order and stops at the first failure: without `ammo`, coins and
// hearts have changed but controller and screenShots have not.
bool PauseMenu::ShowOverlay(bool shown) {
    for (ObjectRef* part : {&coins, &hearts, &ammo, &controller, &screenShots})
        if (!SetActive(*part, shown)) return false;
    return true;
}

void PauseMenu::pauseButton() {
    // Time stops before the menu is tried, so the game halts even with no menu to show; the cursor
    // and overlay are then left alone.
    Scene().SetTimeScale(0);
    if (!SetActive(pauseMenu, true)) return;
    Ui().SetCursorVisible(true);
    ShowOverlay(false);
}

void PauseMenu::resume() {
    Scene().SetTimeScale(1);
    if (!SetActive(pauseMenu, false)) return;
    Ui().SetCursorVisible(false);
    ShowOverlay(true);
}

// Unlike resume, this leaves the cursor and the overlay as they are.
void PauseMenu::unpause() {
    Scene().SetTimeScale(1);
    SetActive(pauseMenu, false);
}

void PauseMenu::restart() {
    // With no loading screen nothing else happens: the level is not reloaded and time stays as it
    // was.
    if (!SetActive(loadingScreen, true)) return;
    Scene().LoadScene(Scene().ActiveSceneName());
    Scene().SetTimeScale(1);
}

void PauseMenu::OnStart() {
    if (ui::Text* name = loadingName.Get())
        name->text = IsLevel(Scene().Build(), Scene().ActiveSceneIndex())
                         ? LevelName(Scene().Build(), Scene().ActiveSceneIndex())
                         : "";
}

void PauseMenu::home() {
    if (ui::Text* name = loadingName.Get()) name->text.clear();
    if (!SetActive(loadingScreen, true)) return;
    std::shared_ptr<AsyncSceneLoad> operation = Scene().LoadSceneAsync("StartMenu");
    Log().Write("Starting Load...");
    if (operation) StartSequence(WaitForLoading(operation));
}

// The sequence holds its own share of the operation, which keeps it alive between frames.
Sequence PauseMenu::WaitForLoading(std::shared_ptr<AsyncSceneLoad> operation) {
    // Counted in frames, so it advances while time is stopped.
    while (operation->progress < 0.9f) co_await WaitFrames(1);
    Log().Write("Loading Complete");
    operation->allowSceneActivation = true;
    Scene().SetTimeScale(1);
    SetActive(loadingScreen, false);
}

void PauseMenu::quit() {
    Scene().Quit();
    Log().Write("Quiting");
}

void PauseMenu::OnFrame() {
    if (Input().GetActionDown(Action::Pause)) {
        // The menu's own state decides, not the time scale, so a press while time is stopped for
        // another reason opens the menu. A missing menu counts as closed.
        SceneObject* menu = pauseMenu.Get();
        if (menu && menu->ActiveSelf())
            resume();
        else
            pauseButton();
    }
    if (Input().GetActionDown(Action::Reload)) Scene().LoadScene(Scene().ActiveSceneName());
    // A window that loses the focus mid-play, or a gamepad that comes or goes,
    // comes back to the pause menu; time already stopped (paused, game over,
    // won) is left as it is.
    bool focusLost = Input().FocusLost() && Store().GetInt(keys::PauseOnFocusLoss, 1) != 0;
    // Comes after the key handling and sees its result: a pause made this frame is not repeated,
    // while a resume in the same frame as a lost focus is paused again.
    if ((focusLost || Input().PadsChanged()) && Scene().TimeScale() != 0) pauseButton();
}

void PauseMenu::Declare(Declaration<PauseMenu>& d) {
    d.Field("pauseMenu", &PauseMenu::pauseMenu)
        .Field("coins", &PauseMenu::coins)
        .Field("hearts", &PauseMenu::hearts)
        .Field("ammo", &PauseMenu::ammo)
        .Field("loadingScreen", &PauseMenu::loadingScreen)
        .Field("controller", &PauseMenu::controller)
        .Field("screenShots", &PauseMenu::screenShots)
        .Field("loadingName", &PauseMenu::loadingName)
        .Operation("pauseButton", &PauseMenu::pauseButton)
        .Operation("resume", &PauseMenu::resume)
        .Operation("unpause", &PauseMenu::unpause)
        .Operation("restart", &PauseMenu::restart)
        .Operation("home", &PauseMenu::home)
        .Operation("quit", &PauseMenu::quit);
}

VARNOK_COMPONENT(PauseMenu);

}  // namespace varnok
