#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// The level exit's unlock: the player's touch opens the next level ("levelAt"
// never goes down) and raises the main menu's unlock stage ("LevelPassed"): 1
// once the first level is finished, 2 once the last one is.
class MoveToNextLevel : public platform::Component {
public:
    int nextSceneLoad = 0;  // build index of the next level, set on start

    void OnStart() override;
    void OnTriggerBegin(platform::SceneObject& other) override;
    static void Declare(platform::Declaration<MoveToNextLevel>& d);
};

}  // namespace varnok
