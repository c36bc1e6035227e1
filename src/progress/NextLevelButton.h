#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// The winning screen's "next level" button: loads the level after the current
// one, and hides itself on the last level of the build.
class NextLevelButton : public platform::Component {
public:
    void OnStart() override;
    void LoadNextLevel();
    static void Declare(platform::Declaration<NextLevelButton>& d);
};

}  // namespace varnok
