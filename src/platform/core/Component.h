#pragma once

#include <array>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/ObjectRef.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Sequence.h"

namespace platform {

class Scene;
class Log;
class Random;
class SettingsStore;
class Input;
class Mixer;
class Renderer;
class PhysicsSystem;
class UiSystem;
struct Time;
struct ComponentType;

// What a solid contact reports: the other object and where they touch.
struct Collision {
    SceneObject& other;
    Vec2 point;
    Vec2 normal;  // from this object towards the other
};

// An argument of an operation called by name (a button's bound value, a delayed call).
struct OperationArg {
    enum class Kind { None, Int, Float, String } kind = Kind::None;
    int i = 0;
    float f = 0;
    std::string s;
};

// The base of every component. Hooks run on the main thread in the order of the
// frame (see Scene): override the ones a behaviour needs.
class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Created: the object and the rest of its file exist, references are resolved;
    // runs when the object is first active.
    virtual void OnCreate() {}
    // Started: the whole scene is loaded; runs before the first physics step or frame.
    virtual void OnStart() {}
    // Switched on (after OnCreate, and on every later switch on) / off.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Every frame, also while the time scale is 0.
    virtual void OnFrame() {}
    // Every physics step, before the physics engine advances the bodies.
    virtual void OnPhysicsStep() {}
    // Contacts, delivered after the physics step that found them.
    virtual void OnTriggerBegin(SceneObject& /*other*/) {}
    virtual void OnTriggerEnd(SceneObject& /*other*/) {}
    virtual void OnCollisionBegin(const Collision& /*collision*/) {}
    virtual void OnCollisionEnd(SceneObject& /*other*/) {}
    // Destroyed: references to others may already read empty.
    virtual void OnDestroy() {}
    // Adds object-level entries to the state dump (a body adds "velocity").
    virtual void AddToDump(nlohmann::json& /*object*/) const {}

    SceneObject& Object() const { return *object_; }
    platform::Transform& GetTransform() const { return object_->GetTransform(); }
    platform::Scene& Scene() const { return object_->Scene(); }
    const platform::Time& Time() const;
    platform::Log& Log() const;
    platform::Random& Random() const;
    platform::SettingsStore& Store() const;
    platform::Input& Input() const;
    platform::Mixer& Audio() const;
    platform::Renderer& Renderer() const;
    platform::PhysicsSystem& Physics() const;
    platform::UiSystem& Ui() const;

    template <class T>
    T* GetComponent() const {
        return object_->GetComponent<T>();
    }

    // The enabled flag changes only here, so OnEnable / OnDisable always run.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool IsActiveAndEnabled() const { return enabled_ && object_->ActiveInHierarchy(); }
    bool HasStarted() const { return started_; }

    const ComponentType& Type() const { return *type_; }
    const std::string& TypeName() const;
    // Whether this component is of the C++ class named by `kind` (an address
    // unique to the class); `test` answers on first ask, and the answer is kept
    // for every component of this type.
    bool IsA(const void* kind, bool (*test)(const Component&)) const;

    // Sequences and calls by name.
    void StartSequence(Sequence sequence);
    bool StartSequence(std::string_view operation);  // a declared operation that returns a Sequence
    void StopAllSequences();
    bool Invoke(std::string_view operation, const OperationArg& arg = {});
    void CallLater(std::string_view operation, float gameSeconds);
    void CancelCalls();

    Wait WaitGameSeconds(float seconds) const;
    Wait WaitRealSeconds(float seconds) const;
    Wait WaitFrames(int frames = 1) const;
    Wait WaitEndOfFrame() const;

    // The label that tells apart several components of one type in data ("AudioSource:jump").
    const std::string& Label() const { return extras_ ? extras_->label : NoLabel(); }

private:
    friend class ComponentList;
    friend class ObjectStore;
    friend class ObjectLifecycle;
    friend class Scheduler;
    friend class Builder;
    friend class SceneFileLoader;
    template <class>
    friend class Declaration;

    struct DelayedCall {
        std::string operation;
        double until = 0;
        bool live = true;
    };

    // What few components have: a label, running sequences, calls to make later. Made on
    // first need and kept, so a component without them costs one pointer.
    struct Extras {
        std::string label;
        std::vector<Sequence::Handle> sequences;  // null entries are finished, removed once a frame
        std::vector<DelayedCall> calls;
    };
    Extras& Extra();
    static const std::string& NoLabel();
    void SetLabel(const std::string& label) {
        if (!label.empty() || extras_) Extra().label = label;
    }

    SceneObject* object_ = nullptr;
    std::unique_ptr<Extras> extras_;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledNotified_ = false;  // OnEnable delivered and not yet undone
    bool destroyed_ = false;        // OnDestroy delivered
    // The component's place in each of the scene's lists (-1: not in it), indexed
    // by ComponentList::Id, so leaving one costs nothing in proportion to the scene.
    // Sized by that enum's kCount (Component.cpp fails to build when they differ).
    static constexpr int kSceneLists = 5;
    std::array<int, kSceneLists> listSlot_ = [] {
        std::array<int, kSceneLists> none;
        none.fill(-1);
        return none;
    }();
};

template <class T>
bool IsComponentOf(const Component& c) {
    if constexpr (std::is_same_v<T, Component>) {
        return true;
    } else {
        static const char kind = 0;  // one address for each class
        return c.IsA(&kind,
                     [](const Component& x) { return dynamic_cast<const T*>(&x) != nullptr; });
    }
}

}  // namespace platform
