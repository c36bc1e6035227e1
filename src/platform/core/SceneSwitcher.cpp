#include "platform/core/SceneSwitcher.h"

#include <algorithm>
#include <vector>

#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectLifecycle.h"
#include "platform/core/ObjectStore.h"
#include "platform/core/SceneSource.h"
#include "platform/core/Services.h"

namespace platform {

bool SceneSwitcher::LoadScene(const std::string& name) {
    if (build_.SceneIndex(name) < 0) {
        services_.log->Write("Scene \"" + name + "\" is not in the build");
        return false;
    }
    requestedScene_ = name;
    return true;
}

bool SceneSwitcher::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(build_.scenes.size())) {
        services_.log->Write("No scene at build index " + std::to_string(buildIndex));
        return false;
    }
    requestedScene_ = build_.scenes[buildIndex];
    return true;
}

std::shared_ptr<AsyncSceneLoad> SceneSwitcher::LoadSceneAsync(const std::string& name) {
    if (build_.SceneIndex(name) < 0) {
        services_.log->Write("Scene \"" + name + "\" is not in the build");
        return nullptr;
    }
    asyncLoad_ = std::make_shared<AsyncSceneLoad>();
    asyncLoad_->sceneName = name;
    return asyncLoad_;
}

void SceneSwitcher::AdvanceAsyncLoad() {
    if (!asyncLoad_) return;
    AsyncSceneLoad& load = *asyncLoad_;
    // Reading and checking the file is spread over frames; the switch itself
    // happens at the end of a frame once activation is allowed.
    if (load.stage == 0) {
        std::string error;
        if (!source_ || !source_->Prepare(load.sceneName, error)) {
            // The player goes back to a fresh copy of the scene they came from.
            services_.log->Write(error);
            load.isDone = true;
            asyncLoad_.reset();
            requestedScene_ = activeName_;
            return;
        }
        load.stage = 1;
        load.progress = 0.5f;
    } else if (load.stage == 1) {
        load.stage = 2;
        load.progress = 0.9f;
    }
    // Ready and allowed: the switch happens at the end of this very frame, so the
    // scene being left runs no further frame (a paused level stays paused).
    if (load.stage == 2 && load.allowSceneActivation) {
        requestedScene_ = load.sceneName;
        load.stage = 3;
    }
}

void SceneSwitcher::ChangeSceneIfRequested() {
    if (requestedScene_.empty()) return;
    std::string name = std::move(requestedScene_);
    requestedScene_.clear();
    bool loadingInBackground = asyncLoad_ && asyncLoad_->stage == 3;
    std::string error = LoadSceneNow(name);
    if (loadingInBackground) {
        asyncLoad_->progress = 1;
        asyncLoad_->isDone = true;
        asyncLoad_.reset();
    }
    if (error.empty()) return;
    // A scene that fails to load never leaves the player on a screen with no way
    // out: the scene they came from is made again, or the game ends with the error.
    services_.log->Write(error);
    if (!activeName_.empty() && LoadSceneNow(activeName_).empty()) return;
    fatalError_ = error;
    Quit();
}

std::string SceneSwitcher::LoadSceneNow(const std::string& name) {
    if (!source_) return "no scene source";
    std::vector<SceneObject*> made;
    std::string error = source_->MakeScene(name, made);
    if (!error.empty()) return error;
    // The old scene goes (its destruction hooks run), then the new one wakes.
    std::vector<SceneObject*> isNew(made);
    std::sort(isNew.begin(), isNew.end());
    for (SceneObject* root : std::vector<SceneObject*>(objects_.Roots()))
        if (!root->KeptAcrossScenes() && !std::binary_search(isNew.begin(), isNew.end(), root))
            lifecycle_.Destroy(*root);
    lifecycle_.Sweep();
    lifecycle_.BetweenScenes();
    activeName_ = name;
    activeIndex_ = build_.SceneIndex(name);
    for (SceneObject* root : made) lifecycle_.Awake(*root);
    return "";
}

}  // namespace platform
