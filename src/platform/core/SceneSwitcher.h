#pragma once

#include <memory>
#include <string>

namespace platform {

class ObjectLifecycle;
class ObjectStore;
class SceneSource;
struct BuildSettings;
struct Services;

// A scene being loaded over several frames.
struct AsyncSceneLoad {
    std::string sceneName;
    float progress = 0;  // 0..1; holds at 0.9 until activation is allowed
    bool allowSceneActivation = true;
    bool isDone = false;
    int stage = 0;
};

// Which scene is running and the changes asked for: a change happens at the end of
// the frame, a background load is spread over frames, and a scene that fails to
// load gives the one the player came from again (or ends the game with the error).
// Objects kept across scene changes stay while the rest is replaced.
class SceneSwitcher {
public:
    SceneSwitcher(Services& services, const BuildSettings& build, ObjectStore& objects,
                  ObjectLifecycle& lifecycle)
        : services_(services), build_(build), objects_(objects), lifecycle_(lifecycle) {}
    SceneSwitcher(const SceneSwitcher&) = delete;
    SceneSwitcher& operator=(const SceneSwitcher&) = delete;

    bool LoadScene(const std::string& name);
    bool LoadScene(int buildIndex);
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(const std::string& name);
    // Replaces the scene at once. Returns "" or the first error.
    std::string LoadSceneNow(const std::string& name);
    const std::string& ActiveSceneName() const { return activeName_; }
    int ActiveSceneIndex() const { return activeIndex_; }
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    const std::string& FatalError() const { return fatalError_; }
    void SetSource(SceneSource* source) { source_ = source; }
    SceneSource* Source() const { return source_; }

    // At the start of a frame: the next stage of a background load.
    void AdvanceAsyncLoad();
    // At the end of a frame: the change asked for, if any.
    void ChangeSceneIfRequested();

private:
    Services& services_;
    const BuildSettings& build_;
    ObjectStore& objects_;
    ObjectLifecycle& lifecycle_;
    SceneSource* source_ = nullptr;
    std::string activeName_;
    int activeIndex_ = -1;
    std::string requestedScene_;
    std::shared_ptr<AsyncSceneLoad> asyncLoad_;
    bool quitRequested_ = false;
    std::string fatalError_;
};

}  // namespace platform
