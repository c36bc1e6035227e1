#include "menus/StartMenu.h"

#include "menus/LinkToast.h"
#include "menus/SceneLoader.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiSystem.h"

namespace varnok {

using namespace platform;

void StartMenu::OnStart() {
    Ui().SetCursorVisible(true);
}

void StartMenu::Play() {
    if (!SetActive(loadingScreen, true)) return;
    // A loading screen with its own loader opens the level itself, its bar filling.
    SceneLoader* loader = loadingScreen.Get()->GetComponent<SceneLoader>();
    if (!loader || !loader->Enabled()) Scene().LoadScene("RezirEderi-Level-1");
    // The time scale carries over from the scene left, which may have been paused.
    Scene().SetTimeScale(1);
}

void StartMenu::Quit() {
    Scene().Quit();
    Log().Write("Quiting");
}

void StartMenu::Page() {
    const std::string& page = Scene().Build().Setting("makerPage");
    LinkToast::Open(*this, page);  // an unset page opens nothing
}

void StartMenu::Declare(Declaration<StartMenu>& d) {
    d.Field("loadingScreen", &StartMenu::loadingScreen)
        .Operation("Play", &StartMenu::Play)
        .Operation("Quit", &StartMenu::Quit)
        .Operation("Page", &StartMenu::Page);
}

VARNOK_COMPONENT(StartMenu);

}  // namespace varnok
