#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/ObjectRef.h"
#include "platform/core/Transform.h"

namespace platform {

class Component;
class Scene;

// Whether the component is a T; defined with Component.
template <class T>
bool IsComponentOf(const Component& c);

// An object of the running scene: name, tag, physics layer, active flag,
// transform and components. Objects are made, cloned and destroyed by the Scene.
class SceneObject {
public:
    SceneObject(platform::Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    platform::Scene& Scene() const { return scene_; }
    ObjectRef Ref() const { return ObjectRef(this); }

    bool ActiveSelf() const { return activeSelf_; }
    // Active and every ancestor active too.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Enable and disable notifications reach the components whose state changes.
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }
    bool IsDestroyed() const { return destroyed_; }  // marked: it goes at the end of the frame
    bool KeptAcrossScenes() const { return keepAcrossScenes_; }

    SceneObject* Parent() const;
    SceneObject* FindChild(const std::string& childName) const;  // direct child by name
    std::vector<SceneObject*> Children() const;

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (T* t = As<T>(c.get())) return t;
        return nullptr;
    }
    // This object, then its children depth first. Inactive children count only if asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.Children())
            if (T* t = child->Object().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // This object, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->Parent())
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (T* t = As<T>(c.get())) out.push_back(t);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Path from the scene root, names joined by '/'; a name shared by earlier
    // siblings gets "[k]" so every path names one object.
    std::string Path() const;

private:
    friend class Scene;
    friend class ObjectStore;
    friend class ObjectLifecycle;
    friend class Scheduler;
    void UpdateActiveInHierarchy(bool parentActive);
    // A component class is looked up by its type's answer, kept from the first
    // ask (no dynamic_cast or name compare in a frame); other classes by cast.
    template <class T, class C>
    static T* As(C* c) {
        if constexpr (std::is_base_of_v<C, T>)
            return IsComponentOf<T>(*c) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }

    platform::Scene& scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;  // marked, with its subtree
    bool keepAcrossScenes_ = false;
    bool awake_ = false;      // creation hooks ran
    bool prototype_ = false;  // part of a template's prototype: never created, never ticks
    bool leaving_ = false;    // being removed by the sweep now
    int delayedSlot_ = -1;    // place in the scene's timed destructions
    double destroyAt_ = 0;    // game time of a timed destruction

    friend class ObjectRef;
    friend class Builder;
    friend class SceneFileLoader;
};

// One step of a sequence of switches: sets the referenced object's active flag,
// or returns false when the reference is empty, so the caller can stop there.
inline bool SetActive(const ObjectRef& object, bool active) {
    SceneObject* o = object.Get();
    if (!o) return false;
    o->SetActive(active);
    return true;
}

}  // namespace platform
