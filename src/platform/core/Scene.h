#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentList.h"
#include "platform/core/FrameSystem.h"
#include "platform/core/ObjectLifecycle.h"
#include "platform/core/ObjectStore.h"
#include "platform/core/References.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneSwitcher.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"

namespace platform {

struct BuildSettings;
struct ComponentType;

// The running world, as components see it: its objects, time, lookups and scene
// changes. The work is done by its parts: the object store (slots, roots,
// lookups), the lifecycle (hooks, tick lists, the sweep), the scheduler
// (sequences, delayed calls, timed destroys) and the scene switcher; the engine
// reaches them through SceneInternals.
class Scene {
public:
    Scene(Services& services, const BuildSettings& build);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Services& GetServices() const { return services_; }
    const BuildSettings& Build() const { return build_; }
    platform::Time& GetTime() { return time_; }
    const platform::Time& GetTime() const { return time_; }
    void SetTimeScale(float scale) { time_.timeScale = scale; }
    float TimeScale() const { return time_.timeScale; }

    // Objects. A made object is created at once (and started before its first tick).
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    Component& AddComponent(SceneObject& object, const ComponentType& type) {
        return lifecycle_.AddComponent(object, type);
    }
    template <class T>
    T& AddComponent(SceneObject& object) {
        return static_cast<T&>(AddComponent(object, TypeOf<T>()));
    }
    // A copy of the template at a world position, with no rotation; null when the
    // template is empty.
    SceneObject* Clone(const TemplateRef& tmpl, Vec2 position, SceneObject* parent = nullptr);
    SceneObject* Clone(const std::string& templateName, Vec2 position);
    // Marks the object and its subtree; the sweep at the end of the frame removes
    // them, children before parents. With a delay, marks it after that many game
    // seconds (one time an object: the earliest asked wins). The caller's
    // operation runs to its end either way.
    void Destroy(SceneObject& object, float delaySeconds = 0);
    void KeepAcrossScenes(SceneObject& object);
    void Reparent(SceneObject& object, SceneObject* parent, bool keepWorld = true);

    // Lookups (see ObjectStore).
    SceneObject* FindWithTag(const std::string& tag) const { return objects_.FindWithTag(tag); }
    std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const {
        return objects_.FindAllWithTag(tag);
    }
    SceneObject* Find(const std::string& name) const { return objects_.Find(name); }
    SceneObject* FindPath(std::string_view path) const { return objects_.FindPath(path); }
    const std::vector<SceneObject*>& Roots() const { return objects_.Roots(); }
    const std::vector<SceneObject*>& ActiveRoots() const { return objects_.ActiveRoots(); }
    void ForEachObject(const std::function<void(SceneObject&)>& visit) const {
        objects_.ForEachObject(visit);
    }
    SceneObject* FirstActive(const std::function<bool(SceneObject&)>& match) const {
        return objects_.FirstActive(match);
    }
    template <class T>
    T* FindComponent() const {
        SceneObject* o = FirstActive(
            [](SceneObject& candidate) { return candidate.GetComponent<T>() != nullptr; });
        return o ? o->GetComponent<T>() : nullptr;
    }
    // An object by its handle's parts; null once that object is gone.
    SceneObject* Resolve(std::uint32_t index, std::uint32_t generation) const {
        return objects_.Resolve(index, generation);
    }

    // Scene management. Changes happen at the end of the current frame.
    bool LoadScene(const std::string& name) { return switcher_.LoadScene(name); }
    bool LoadScene(int buildIndex) { return switcher_.LoadScene(buildIndex); }
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(const std::string& name) {
        return switcher_.LoadSceneAsync(name);
    }
    // Replaces the scene at once (start-up and tests). Returns "" or the first error.
    std::string LoadSceneNow(const std::string& name) { return switcher_.LoadSceneNow(name); }
    const std::string& ActiveSceneName() const { return switcher_.ActiveSceneName(); }
    int ActiveSceneIndex() const { return switcher_.ActiveSceneIndex(); }
    void Quit() { switcher_.Quit(); }
    bool QuitRequested() const { return switcher_.QuitRequested(); }
    // Set when the game had to stop because it could not go on (a scene that fails
    // to load with no scene to return to); the executable reports it and fails.
    const std::string& FatalError() const { return switcher_.FatalError(); }

    int PhysicsStepsLastFrame() const { return stepsLastFrame_; }
    void AddSystem(FrameSystem* system) { systems_.push_back(system); }
    void RemoveSystem(FrameSystem* system);

private:
    friend class SceneInternals;
    template <class T>
    static const ComponentType& TypeOf();

    // One frame of real length realSeconds, in the engine's tick order.
    void RunFrame(float realSeconds);

    Services& services_;
    const BuildSettings& build_;
    std::uint32_t serial_;
    platform::Time time_;
    double accumulator_ = 0;
    int stepsLastFrame_ = 0;
    std::vector<FrameSystem*> systems_;
    ObjectStore objects_{*this};
    Scheduler scheduler_{time_};
    ObjectLifecycle lifecycle_{objects_, scheduler_, systems_};
    SceneSwitcher switcher_{services_, build_, objects_, lifecycle_};
};

// The engine's way to a scene's parts and its frame: the loader makes objects
// detached and wakes them, references find their scene by its serial, components
// hand their sequences and calls to the scheduler, the engine sets the scene
// source and runs the frames. Game components use Scene's own operations.
class SceneInternals {
public:
    static ObjectStore& Objects(Scene& scene) { return scene.objects_; }
    static ObjectLifecycle& Lifecycle(Scene& scene) { return scene.lifecycle_; }
    static platform::Scheduler& Scheduler(Scene& scene) { return scene.scheduler_; }
    static SceneSwitcher& Switcher(Scene& scene) { return scene.switcher_; }
    static void RunFrame(Scene& scene, float realSeconds) { scene.RunFrame(realSeconds); }
    static std::uint32_t Serial(const Scene& scene) { return scene.serial_; }
    static Scene* FromSerial(std::uint32_t serial);  // null once that scene is gone
};

const ComponentType& FindComponentType(const char* typeidName);

template <class T>
const ComponentType& Scene::TypeOf() {
    static const ComponentType& type = FindComponentType(typeid(T).name());
    return type;
}

}  // namespace platform
