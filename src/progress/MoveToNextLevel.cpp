/*
 * Records progress when the player touches the exit, and loads no scene itself. Both stored values
 * are written only when they would grow, so replaying an early level takes nothing back.
 */
#include "progress/MoveToNextLevel.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"
#include "progress/BuildLevels.h"
#include "progress/keys.h"

namespace varnok {

using namespace platform;

void MoveToNextLevel::OnStart() {
    nextSceneLoad = Scene().ActiveSceneIndex() + 1;
}

void MoveToNextLevel::OnTriggerBegin(SceneObject& other) {
    if (!other.CompareTag("Player")) return;
    StoreBatch exit(Store());  // the opened level and the stage passed are saved together
    if (nextSceneLoad > Store().GetInt(keys::LevelAt)) Store().SetInt(keys::LevelAt, nextSceneLoad);

    int finished = nextSceneLoad - 1;
    // The last level is tested first, so a build with a single level gives 2, not 1. With levels 2
    // to 11, finishing 2 gives 1, finishing 5 gives 0 (which raises nothing) and finishing 11
    // gives 2.
    int stage = finished >= LastLevelIndex(Scene().Build()) ? 2
                : finished == kFirstLevelIndex              ? 1
                                                            : 0;
    if (stage > Store().GetInt(keys::LevelPassed)) Store().SetInt(keys::LevelPassed, stage);
}

void MoveToNextLevel::Declare(Declaration<MoveToNextLevel>& d) {
    d.Field("nextSceneLoad", &MoveToNextLevel::nextSceneLoad);
}

VARNOK_COMPONENT(MoveToNextLevel);

}  // namespace varnok
