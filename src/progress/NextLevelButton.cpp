/*
 * Finds the next level from the active scene's build index, both when deciding whether to show the
 * button and when it is used.
 */
#include "progress/NextLevelButton.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "progress/BuildLevels.h"

namespace varnok {

using namespace platform;

void NextLevelButton::OnStart() {
    if (!IsLevel(Scene().Build(), Scene().ActiveSceneIndex() + 1)) Object().SetActive(false);
}

void NextLevelButton::LoadNextLevel() {
    int next = Scene().ActiveSceneIndex() + 1;
    // Hiding happens once, at start, so the operation checks for itself and does nothing after the
    // last level.
    if (!IsLevel(Scene().Build(), next)) return;
    Scene().LoadScene(next);
    Scene().SetTimeScale(1);  // the winning screen stopped time
}

void NextLevelButton::Declare(Declaration<NextLevelButton>& d) {
    d.Operation("LoadNextLevel", &NextLevelButton::LoadNextLevel);
}

VARNOK_COMPONENT(NextLevelButton);

}  // namespace varnok
