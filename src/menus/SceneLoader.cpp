#include "menus/SceneLoader.h"

#include <algorithm>

#include "platform/core/FieldCodecs.h"
#include "progress/BuildLevels.h"

namespace varnok {

using namespace platform;

namespace {

constexpr float kLoaded = 0.9f;  // a background load's progress once it is ready to open

}  // namespace

void SceneLoader::OnEnable() {
    ShowProgress(0);
    if (ui::Text* name = levelName.Get()) {
        int index = Scene().Build().SceneIndex(scene);
        name->text = IsLevel(Scene().Build(), index) ? LevelName(Scene().Build(), index) : "";
    }
    std::shared_ptr<AsyncSceneLoad> operation = Scene().LoadSceneAsync(scene);
    if (!operation) return;  // not in the build: the scene says so, and nothing changes
    operation->allowSceneActivation = false;
    StartSequence(Load(operation));
}

Sequence SceneLoader::Load(std::shared_ptr<AsyncSceneLoad> operation) {
    // Counted in real time, so it goes on whatever the time scale.
    float shown = 0;
    while (true) {
        float loaded = std::min(operation->progress / kLoaded, 1.0f);
        float held = minimumSeconds > 0 ? std::min(shown / minimumSeconds, 1.0f) : 1.0f;
        ShowProgress(std::min(loaded, held));
        if (loaded >= 1 && held >= 1) break;
        co_await WaitFrames(1);
        shown += Time().unscaledDeltaTime;
    }
    operation->allowSceneActivation = true;
}

void SceneLoader::ShowProgress(float share) {
    if (ui::UiRect* bar = progressBar.Get()) bar->SetFillShare(share);
}

void SceneLoader::Declare(Declaration<SceneLoader>& d) {
    d.Field("scene", &SceneLoader::scene)
        .Field("progressBar", &SceneLoader::progressBar)
        .Field("levelName", &SceneLoader::levelName)
        .Field("minimumSeconds", &SceneLoader::minimumSeconds);
}

VARNOK_COMPONENT(SceneLoader);

}  // namespace varnok
