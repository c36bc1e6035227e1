#pragma once

#include <vector>

#include "platform/core/Declaration.h"
#include "platform/ui/Button.h"

namespace varnok {

// The level select: button i stands for build index i + 2; the buttons of levels
// not open yet ("levelAt", default 2: the first level only) cannot be pressed,
// and the buttons of levels the build does not have are hidden.
class LevelSelector : public platform::Component {
public:
    std::vector<platform::ComponentRef<platform::ui::Button>> lvlButtons;

    // Each shown button's "Label" child reads the level's number and name, and
    // its "Best" child the best time stored for it.
    void OnStart() override;
    static void Declare(platform::Declaration<LevelSelector>& d);

private:
    void ShowLevel(platform::ui::Button& button, int level);
};

}  // namespace varnok
