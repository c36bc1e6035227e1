#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneObject.h"

namespace platform {

class Scene;

// Holds every object of a scene: the slots that handles resolve through (a freed
// slot's generation moves on, so an old handle reads as empty), the roots in scene
// order with the ones that are switched on, and the lookups over them. It makes
// and frees objects' memory; when hooks run is the lifecycle's business.
class ObjectStore {
public:
    explicit ObjectStore(Scene& scene) : scene_(scene) {}
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

    SceneObject* Resolve(std::uint32_t index, std::uint32_t generation) const {
        if (index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[index];
        return slot.generation == generation ? slot.object.get() : nullptr;
    }
    // A new object under parent (a root when null), with no hooks run yet.
    SceneObject& CreateDetached(std::string name, SceneObject* parent);
    // Gives the object's slot back (its handles read as empty from now on) and
    // frees it; it must be out of every list already.
    void Free(SceneObject& object);
    // Every object goes without hooks, their sequences unfinished: the run is over.
    void Clear();

    const std::vector<SceneObject*>& Roots() const { return roots_; }
    // The roots that are switched on, in scene order: walks of what is switched on
    // start here, so roots that are off (the sleeping parts of a long level) cost
    // them nothing. A root loaded switched off may be among them until it is first
    // switched, so a walk still checks ActiveInHierarchy.
    const std::vector<SceneObject*>& ActiveRoots() const;
    // After the object's parent changed: it joins or leaves the roots.
    void Reparented(SceneObject& object, bool wasRoot);
    void RemoveRoot(SceneObject& object);
    // Takes out the roots among leaving, which is sorted.
    void RemoveRoots(const std::vector<SceneObject*>& leaving);
    // A root switched on takes its place in scene order at the next walk.
    void RootsChanged() { activeRootsStale_ = true; }
    void RootSwitchedOff(SceneObject& object);

    SceneObject* FindWithTag(const std::string& tag) const;  // first active object
    std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
    SceneObject* Find(const std::string& name) const;  // active object by name, scene-wide
    SceneObject* FindPath(std::string_view path) const { return FindPathAmong(roots_, path); }
    // A path among the given roots and their descendants.
    static SceneObject* FindPathAmong(const std::vector<SceneObject*>& roots,
                                      std::string_view path);
    static SceneObject* FindPathBelow(SceneObject& base, std::string_view path);
    // Every object, parents before children, in scene order.
    void ForEachObject(const std::function<void(SceneObject&)>& visit) const;
    // The first active object (not marked for destruction), parents before children in
    // scene order, that match accepts; a switched-off subtree is passed over whole, so
    // a search costs what is switched on, not what sleeps (the far parts of a level).
    SceneObject* FirstActive(const std::function<bool(SceneObject&)>& match) const;

private:
    struct Slot {
        std::unique_ptr<SceneObject> object;
        std::uint32_t generation = 1;
    };

    Scene& scene_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<SceneObject*> roots_;
    mutable std::vector<SceneObject*> activeRoots_;  // a subsequence of roots_
    mutable bool activeRootsStale_ = false;          // rebuilt from roots_ when next asked
};

}  // namespace platform
