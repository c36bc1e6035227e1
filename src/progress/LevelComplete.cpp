/*
 * Turns the player's touch on the exit trigger into the won state: time stops first, then the
 * screens are swapped, and the sound comes last.
 */
#include "progress/LevelComplete.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiSystem.h"

namespace varnok {

using namespace platform;

void LevelComplete::OnTriggerBegin(SceneObject& other) {
    if (!other.CompareTag("Player")) return;
    Scene().SetTimeScale(0);
    Ui().SetCursorVisible(true);
    // The chain stops at the first SetActive that returns false, which skips the later switches
    // and the sound; time stays stopped and the cursor visible.
    if (!SetActive(pauseButton, false) || !SetActive(UiController, false) ||
        !SetActive(winningLevel, true))
        return;
    if (AudioSource* sound = missionCompleted.Get()) sound->Play();
}

void LevelComplete::Declare(Declaration<LevelComplete>& d) {
    d.Field("UiController", &LevelComplete::UiController)
        .Field("winningLevel", &LevelComplete::winningLevel)
        .Field("pauseButton", &LevelComplete::pauseButton)
        .State("missionCompleted", &LevelComplete::missionCompleted);
}

VARNOK_COMPONENT(LevelComplete);

}  // namespace varnok
