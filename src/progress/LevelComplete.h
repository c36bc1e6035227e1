#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Declaration.h"

namespace varnok {

// The level exit's win: the player's touch stops time, hides the pause button
// and the on-screen controls, shows the winning screen and plays the win sound.
class LevelComplete : public platform::Component {
public:
    platform::ObjectRef UiController;
    platform::ObjectRef winningLevel;
    platform::ObjectRef pauseButton;

    void OnStart() override { missionCompleted = GetComponent<platform::AudioSource>(); }
    void OnTriggerBegin(platform::SceneObject& other) override;
    static void Declare(platform::Declaration<LevelComplete>& d);

private:
    platform::ComponentRef<platform::AudioSource> missionCompleted;
};

}  // namespace varnok
