#pragma once

#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Services.h"
#include "platform/data/BuildSettings.h"

namespace testing_support {

// A headless game for tests: a scene built from JSON, frames of a chosen length,
// the captured log and the engine services.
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

    platform::Log log;
    platform::Random random{1};
    platform::BuildSettings build;
    platform::Services services;
    std::unique_ptr<platform::Scene> scene;

private:
    int scenesLoaded_ = 0;
};

}  // namespace testing_support
