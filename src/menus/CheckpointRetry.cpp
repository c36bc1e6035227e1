/*
 * Ties a retry button to whether the active scene has a lit checkpoint, and reloads that scene on
 * request after asking the same question again.
 */
#include "menus/CheckpointRetry.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "world/Checkpoint.h"

namespace varnok {

using namespace platform;

void CheckpointRetry::ShowButton() {
    SceneObject* shown = button.Get();
    bool lit = Checkpoint::LitIn(Scene().ActiveSceneName());
    if (shown && shown->ActiveSelf() != lit) shown->SetActive(lit);
}

void CheckpointRetry::TryFromCheckpoint() {
    const std::string scene = Scene().ActiveSceneName();
    if (!Checkpoint::LitIn(scene)) return;
    // Raised before the load, so the flag is already set when the scene is built again.
    Checkpoint::restoring = true;
    SetActive(loadingScreen, true);
    Scene().LoadScene(scene);
    // A retry made while time is stopped or slowed sets it running at normal speed again.
    Scene().SetTimeScale(1);
}

void CheckpointRetry::Declare(Declaration<CheckpointRetry>& d) {
    d.Field("button", &CheckpointRetry::button)
        .Field("loadingScreen", &CheckpointRetry::loadingScreen)
        .Operation("TryFromCheckpoint", &CheckpointRetry::TryFromCheckpoint);
}

VARNOK_COMPONENT(CheckpointRetry);

}  // namespace varnok
