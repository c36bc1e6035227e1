#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/audio/SimulatedMixer.h"
#include "platform/data/BuildSettingsFile.h"
#include "platform/data/SceneFileLoader.h"  // tests reach the engine's loader and build scenes from JSON
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/services/ScriptedAdService.h"
#include "platform/store/SettingsStore.h"

namespace testing_support {

// A headless game for tests: the engine with the shipped build (scenes, layers,
// collision matrix), an in-memory store and the simulated mixer, a scene built
// from JSON or a shipped one, frames of a chosen length run the way the game runs
// them (input, ticks, audio). Each harness starts with the class-wide values that
// components declare back at their start-up values.
class Harness {
public:
    // The advert service is the test double unless localAdverts: then it is the
    // game's own local test-advert service, answering by itself after its delays.
    struct Options {
        bool localAdverts = false;
        std::string adFailures = "none";
        std::string platform = "android";
        int width = 1280, height = 720;  // the offscreen picture, pixels
    };
    Harness();
    explicit Harness(platform::BuildSettings build);  // a build of the test's own
    // The shipped build with these scenes in its place (index 0 first) and these settings added.
    explicit Harness(std::vector<std::string> scenes,
                     std::map<std::string, std::string> settings = {});
    explicit Harness(const Options& options);
    ~Harness();

    // Loads the scene at once; fails the test on a data error.
    platform::Scene& Load(const std::string& sceneJson);
    // Loads the scene and returns the first data error ("" when it loads).
    std::string TryLoad(const std::string& sceneJson);
    // Loads the scene under a name of the build, so it has that build index.
    platform::Scene& LoadAs(const std::string& name, const std::string& sceneJson);
    void AddTemplate(const std::string& name, const std::string& json);

    void RunFrames(int frames, float seconds = 1.0f / 60);
    // Runs frames until done() holds after one (true) or maxFrames have run (false).
    bool RunUntil(const std::function<bool()>& done, int maxFrames, float seconds = 1.0f / 60);
    // A shipped scene of assets/scenes, by name; fails the test on a data error.
    platform::Scene& LoadShipped(const std::string& sceneName);

    // Input for the next frame run, fed as the devices feed it (so "went down this
    // frame" holds in that frame): a button or key goes down and stays held until
    // released.
    void Press(platform::Button button) {
        Queue(
            [=](platform::Input& i) { i.SetButton(button, platform::InputSource::Script, true); });
    }
    void Release(platform::Button button) {
        Queue(
            [=](platform::Input& i) { i.SetButton(button, platform::InputSource::Script, false); });
    }
    void PressKey(platform::Key key) {
        Queue([=](platform::Input& i) { i.SetKey(key, true, platform::InputSource::Script); });
    }
    void ReleaseKey(platform::Key key) {
        Queue([=](platform::Input& i) { i.SetKey(key, false, platform::InputSource::Script); });
    }
    void SetAxis(float horizontal) {
        Queue([=](platform::Input& i) {
            i.SetAxis(platform::Axis::Horizontal, platform::InputSource::Script, horizontal);
        });
    }
    // A press in one frame and the release in the next.
    void Tap(platform::Button button) {
        Press(button);
        RunFrames(1);
        Release(button);
    }
    void TapKey(platform::Key key) {
        PressKey(key);
        RunFrames(1);
        ReleaseKey(key);
    }
    void Queue(std::function<void(platform::Input&)> action) {
        pending_.push_back(std::move(action));
    }
    void RunSeconds(float seconds, float frame = 1.0f / 60);

    platform::SceneObject* Find(const std::string& path) const { return scene->FindPath(path); }
    platform::SceneObject* Clone(const std::string& templateName, platform::Vec2 position = {}) {
        return scene->Clone(templateName, position);
    }
    template <class T>
    T* Get(const std::string& path) const {
        platform::SceneObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

    std::unique_ptr<platform::Engine> engine;
    platform::Scene* scene = nullptr;
    platform::Log& log;
    platform::SettingsStore& store;
    const platform::Input& input;  // read it; feed it through the calls above
    platform::SimulatedMixer& audio;
    platform::ScriptedAdService* ads;  // the advert double; null with localAdverts

private:
    explicit Harness(std::unique_ptr<platform::Engine> made);

    int scenesLoaded_ = 0;
    std::vector<std::function<void(platform::Input&)>> pending_;
};

}  // namespace testing_support
