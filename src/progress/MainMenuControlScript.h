#pragma once

#include <array>

#include "platform/core/Declaration.h"
#include "platform/ui/Button.h"

namespace varnok {

// The main menu's nine level buttons (the second level to the tenth), the reset
// button and loading a level by build index.
//
// A button opens by the unlock stage "LevelPassed" (1: the second level, 2: all
// nine), and also once the level select would open its level (its build index at
// most "levelAt"), so both screens agree. Buttons of levels the build does not
// have are hidden.
class MainMenuControlScript : public platform::Component {
public:
    platform::ComponentRef<platform::ui::Button> level02Button, level03Button, level04Button,
        level05Button, level06Button, level07Button, level08Button, level09Button, level10Button;

    void OnStart() override;
    void levelToLoad(int level);  // a build index; anything but a level of the build is refused
    void resetSavestore();
    static void Declare(platform::Declaration<MainMenuControlScript>& d);

private:
    // The nine buttons in order; stops at the first unset one, as every step does.
    template <class Step>
    void ForEachButton(Step step);

    int levelPassed = 0;
};

}  // namespace varnok
