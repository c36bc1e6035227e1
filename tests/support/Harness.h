#pragma once

#include <memory>
#include <string>

#include "platform/audio/SimulatedMixer.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"

namespace testing_support {

// A headless game for tests: the engine with an in-memory store and the
// simulated mixer, a scene built from JSON, frames of a chosen length run the
// way the game runs them (input, ticks, audio).
class Harness {
public:
    Harness();
    ~Harness();

    // Loads the scene at once; fails the test on a data error.
    platform::Scene& Load(const std::string& sceneJson);
    // Loads the scene and returns the first data error ("" when it loads).
    std::string TryLoad(const std::string& sceneJson);
    void AddTemplate(const std::string& name, const std::string& json);

    void RunFrames(int frames, float seconds = 1.0f / 60);
    void RunSeconds(float seconds, float frame = 1.0f / 60);

    platform::SceneObject* Find(const std::string& path) const { return scene->FindPath(path); }
    template <class T>
    T* Get(const std::string& path) const {
        platform::SceneObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

    std::unique_ptr<platform::Engine> engine;
    platform::Scene* scene = nullptr;
    platform::Log& log;
    platform::SettingsStore& store;
    platform::Input& input;
    platform::SimulatedMixer& audio;

private:
    int scenesLoaded_ = 0;
};

}  // namespace testing_support
