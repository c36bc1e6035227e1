/*
 * Sets up the main menu's level buttons from the stored progress and carries out its two
 * operations, loading a level and clearing the store. Start-up and reset both walk the buttons
 * through one helper that pairs each button with a build index. Loading checks the index for
 * itself, because it takes whatever number it is called with and does not look at the buttons.
 */
#include "progress/MainMenuControlScript.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/BoundOperation.h"
#include "progress/BuildLevels.h"
#include "progress/keys.h"

namespace varnok {

using namespace platform;

namespace {
// The second level, the first of the nine buttons.
constexpr int kFirstButtonLevel = kFirstLevelIndex + 1;
}  // namespace

// Calls step with each button and its build index. The list order is what ties a button to its
// level: the first gets 3 and the ninth 11, so reordering the list would make buttons stand for
// other levels.
template <class Step>
void MainMenuControlScript::ForEachButton(Step step) {
    int level = kFirstButtonLevel;
    for (auto* ref :
         {&level02Button, &level03Button, &level04Button, &level05Button, &level06Button,
          &level07Button, &level08Button, &level09Button, &level10Button}) {
        ui::Button* button = ref->Get();
        if (!button) return;
        step(*button, level++);
    }
}

void MainMenuControlScript::OnStart() {
    levelPassed = Store().GetInt(keys::LevelPassed);
    int levelAt = Store().GetInt(keys::LevelAt, kFirstLevelIndex);
    const BuildSettings& build = Scene().Build();
    ForEachButton([&](ui::Button& button, int level) {
        // Either record can open a button. With stage 1 and levelAt 4, indexes 3 and 4 are open;
        // with stage 2 all nine are, whatever levelAt says.
        bool open = levelPassed == 2 || (levelPassed == 1 && level == kFirstButtonLevel) ||
                    level <= levelAt;
        // Being open is not enough: stage 2 also opens indexes past the last level of a short
        // build, and those must not be pressable.
        button.interactable = open && IsLevel(build, level);
        if (!IsLevel(build, level)) button.Object().SetActive(false);
    });
}

void MainMenuControlScript::levelToLoad(int level) {
    if (!IsLevel(Scene().Build(), level)) {
        Log().Write("levelToLoad: build index " + std::to_string(level) +
                    " is not a level of this build");
        return;
    }
    Scene().LoadScene(level);
    // The time scale carries over from the scene left, which may have been paused.
    Scene().SetTimeScale(1);
}

void MainMenuControlScript::resetSavestore() {
    // The buttons are locked by hand because the stored progress is read in OnStart, so clearing
    // the store would not change a menu already on screen.
    ForEachButton([](ui::Button& button, int) { button.interactable = false; });
    Store().DeleteAll();
}

void MainMenuControlScript::Declare(Declaration<MainMenuControlScript>& d) {
    d.Field("level02Button", &MainMenuControlScript::level02Button)
        .Field("level03Button", &MainMenuControlScript::level03Button)
        .Field("level04Button", &MainMenuControlScript::level04Button)
        .Field("level05Button", &MainMenuControlScript::level05Button)
        .Field("level06Button", &MainMenuControlScript::level06Button)
        .Field("level07Button", &MainMenuControlScript::level07Button)
        .Field("level08Button", &MainMenuControlScript::level08Button)
        .Field("level09Button", &MainMenuControlScript::level09Button)
        .Field("level10Button", &MainMenuControlScript::level10Button)
        .State("levelPassed", &MainMenuControlScript::levelPassed)
        .Operation("levelToLoad", &MainMenuControlScript::levelToLoad)
        .Operation("resetSavestore", &MainMenuControlScript::resetSavestore);
}

VARNOK_COMPONENT(MainMenuControlScript);

}  // namespace varnok
