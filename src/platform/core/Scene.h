#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/References.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"

namespace platform {

struct BuildSettings;
struct ComponentType;
class SceneSource;

// Components in the order they joined, each knowing its place: leaving is O(1)
// and leaves a gap (a null entry that readers skip) that Compact closes, at the
// end of a sweep once the gaps are half the list.
class ComponentList {
public:
    enum Id { PhysicsStep, Frame, PendingStart, Sequences, Calls, kCount };
    explicit ComponentList(Id id) : id_(id) {}
    void Add(Component& c);
    void Remove(Component& c);
    bool Contains(const Component& c) const { return c.listSlot_[id_] >= 0; }
    size_t Size() const { return items_.size(); }
    Component* operator[](size_t i) const { return items_[i]; }
    void Compact();
    // Empties the list and hands over what it held (gaps included).
    std::vector<Component*> TakeAll();

private:
    Id id_;
    std::vector<Component*> items_;
    size_t gaps_ = 0;
};

// Engine systems that take part in the frame without being components.
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    // After the components' physics-step work: advance the bodies, let transforms
    // follow them and deliver the contacts found.
    virtual void PhysicsStep(float /*seconds*/) {}
    // Step 6 of the frame: draw the world, then the UI.
    virtual void Render() {}
    // Step 7, before queued destructions: end-of-frame work such as captures.
    virtual void EndOfFrame() {}
    // During the end-of-frame sweep, once the marked objects are switched off and
    // before they are freed: deliver what their leaving caused (contacts that end).
    virtual void BeforeSweep() {}
};

// A scene being loaded over several frames.
struct AsyncSceneLoad {
    std::string sceneName;
    float progress = 0;               // 0..1; holds at 0.9 until activation is allowed
    bool allowSceneActivation = true;
    bool isDone = false;
    int stage = 0;
};

// The running world: every scene object, the frame loop, sequences, delayed calls,
// time, and scene changes. Objects kept across scene changes stay in it while
// the rest of a scene is replaced.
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
    Component& AddComponent(SceneObject& object, const ComponentType& type);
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

    SceneObject* FindWithTag(const std::string& tag) const;  // first active object
    std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
    SceneObject* Find(const std::string& name) const;  // active object by name, scene-wide
    SceneObject* FindPath(std::string_view path) const;
    // A path among the given roots and their descendants.
    static SceneObject* FindPathAmong(const std::vector<SceneObject*>& roots, std::string_view path);
    static SceneObject* FindPathBelow(SceneObject& base, std::string_view path);
    const std::vector<SceneObject*>& Roots() const { return roots_; }
    // The roots that are switched on, in scene order: walks of what is switched on
    // start here, so roots that are off (the sleeping parts of a long level) cost
    // them nothing. A root loaded switched off may be among them until it is first
    // switched, so a walk still checks ActiveInHierarchy.
    const std::vector<SceneObject*>& ActiveRoots() const;
    // Every object, parents before children, in scene order.
    void ForEachObject(const std::function<void(SceneObject&)>& visit) const;
    // The first active object (not marked for destruction), parents before children in
    // scene order, that match accepts; a switched-off subtree is passed over whole, so
    // a search costs what is switched on, not what sleeps (the far parts of a level).
    SceneObject* FirstActive(const std::function<bool(SceneObject&)>& match) const;
    template <class T>
    T* FindComponent() const {
        SceneObject* o = FirstActive([](SceneObject& candidate) { return candidate.GetComponent<T>() != nullptr; });
        return o ? o->GetComponent<T>() : nullptr;
    }

    // Scene management. Changes happen at the end of the current frame.
    bool LoadScene(const std::string& name);
    bool LoadScene(int buildIndex);
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(const std::string& name);
    // Replaces the scene at once (start-up and tests). Returns "" or the first error.
    std::string LoadSceneNow(const std::string& name);
    const std::string& ActiveSceneName() const { return activeName_; }
    int ActiveSceneIndex() const { return activeIndex_; }
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // Set when the game had to stop because it could not go on (a scene that fails
    // to load with no scene to return to); the executable reports it and fails.
    const std::string& FatalError() const { return fatalError_; }
    void SetSource(SceneSource* source) { source_ = source; }

    // One frame of real length realSeconds, in the engine's tick order.
    void RunFrame(float realSeconds);
    int PhysicsStepsLastFrame() const { return stepsLastFrame_; }
    static constexpr int kMaxStepsPerFrame = 10;  // catch-up cap, so a hitch cannot spiral
    void AddSystem(FrameSystem* system) { systems_.push_back(system); }
    void RemoveSystem(FrameSystem* system);

    // Used by ObjectRef, Component and the loader.
    std::uint32_t Serial() const { return serial_; }
    static Scene* FromSerial(std::uint32_t serial);  // null once that scene is gone
    SceneObject* Resolve(std::uint32_t index, std::uint32_t generation) const;
    SceneObject& CreateDetached(std::string name, SceneObject* parent);  // no hooks yet
    void MarkPrototype(SceneObject& object);   // a template's prototype: kept out of the world
    void Awake(SceneObject& object);           // creation hooks of a made subtree
    void DiscardNow(SceneObject& object);      // a half-made object or a prototype: no hooks
    void StartSequence(Component& owner, Sequence sequence);
    void StopSequences(Component& owner);
    void CallLater(Component& owner, std::string_view operation, float gameSeconds);
    void CancelCalls(Component& owner);
    void NotifyEnabledChanged(Component& component);
    void OnActiveChanged(SceneObject& object);

private:
    template <class T>
    static const ComponentType& TypeOf();
    struct Slot {
        std::unique_ptr<SceneObject> object;
        std::uint32_t generation = 1;
    };

    void StartPending();
    void RunSequences(bool endOfFrame);
    bool Resume(Sequence::Handle h);  // false once it is over (finished or stopped)
    void RunDelayedCalls();
    void MarkDueDestructions();
    void Sweep();
    void Unlink(SceneObject& object);
    void Free(SceneObject& object);
    void ApplyActive(SceneObject& object, bool parentActive);
    void AwakeOne(SceneObject& object);
    void Enable(Component& c);
    void Disable(Component& c);
    void Join(Component& c);
    void Leave(Component& c);
    void CompactLists();
    void ChangeSceneIfRequested();
    void AdvanceAsyncLoad();

    Services& services_;
    const BuildSettings& build_;
    std::uint32_t serial_;
    SceneSource* source_ = nullptr;
    platform::Time time_;
    double accumulator_ = 0;
    int stepsLastFrame_ = 0;

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<SceneObject*> roots_;
    mutable std::vector<SceneObject*> activeRoots_;  // a subsequence of roots_
    mutable bool activeRootsStale_ = false;          // rebuilt from roots_ when next asked
    ComponentList physicsStep_{ComponentList::PhysicsStep};  // creation order
    ComponentList frame_{ComponentList::Frame};
    ComponentList pendingStart_{ComponentList::PendingStart};
    ComponentList sequenceOwners_{ComponentList::Sequences};
    ComponentList callOwners_{ComponentList::Calls};
    std::vector<const Sequence::promise_type*> running_;  // sequences inside a resume now
    std::vector<SceneObject*> delayedDestroys_;  // objects with a destruction time; null: gone
    std::vector<SceneObject*> destroyQueue_;     // marked subtree roots, for the sweep
    std::vector<SceneObject*> leaving_;          // the sweep's round of objects, reused
    std::vector<SceneObject*> leavingRoots_;     // the sweep's round of roots, reused
    std::vector<SceneObject*> scratch_;          // marking's stack, reused
    bool sweeping_ = false;
    std::vector<FrameSystem*> systems_;

    std::string activeName_;
    int activeIndex_ = -1;
    std::string requestedScene_;
    std::shared_ptr<AsyncSceneLoad> asyncLoad_;
    bool quitRequested_ = false;
    std::string fatalError_;
};

const ComponentType& FindComponentType(const char* typeidName);

template <class T>
const ComponentType& Scene::TypeOf() {
    static const ComponentType& type = FindComponentType(typeid(T).name());
    return type;
}

}  // namespace platform
