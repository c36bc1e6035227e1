#pragma once

#include <vector>

#include "platform/core/ComponentList.h"
#include "platform/core/FrameSystem.h"

namespace platform {

class Component;
class FrameSystem;
class ObjectStore;
class Scheduler;
class SceneObject;
struct ComponentType;

// When components' hooks run: creation, switching on and off, the start before the
// first tick, the tick lists of what is switched on, and the way out (marking an
// object's subtree, then the end-of-frame sweep: switched off, contacts ended,
// OnDestroy children before parents, freed).
class ObjectLifecycle {
public:
    ObjectLifecycle(ObjectStore& objects, Scheduler& scheduler,
                    const std::vector<FrameSystem*>& systems)
        : objects_(objects), scheduler_(scheduler), systems_(systems) {}
    ObjectLifecycle(const ObjectLifecycle&) = delete;
    ObjectLifecycle& operator=(const ObjectLifecycle&) = delete;

    Component& AddComponent(SceneObject& object, const ComponentType& type);
    void Awake(SceneObject& object);          // creation hooks of a made subtree
    void MarkPrototype(SceneObject& object);  // a template's prototype: kept out of the world
    void NotifyEnabledChanged(Component& component);
    void OnActiveChanged(SceneObject& object);

    void StartPending();
    void RunPhysicsStep();  // each started component's physics-step work
    void RunFrame();        // each started component's every-frame work

    // Marks the object and its subtree for the sweep.
    void Destroy(SceneObject& object);
    // Removes every marked object; hooks may mark more, removed in the same sweep.
    void Sweep();
    void DiscardNow(SceneObject& object);  // a half-made object or a prototype: no hooks
    // Tells the systems that the scene before is gone and the new one not yet awake.
    void BetweenScenes() {
        for (FrameSystem* s : systems_) s->BetweenScenes();
    }

private:
    void ApplyActive(SceneObject& object, bool parentActive);
    void AwakeOne(SceneObject& object);
    void Enable(Component& c);
    void Disable(Component& c);
    void Join(Component& c);
    void Leave(Component& c);
    void Unlink(SceneObject& object);
    void CompactLists();

    ObjectStore& objects_;
    Scheduler& scheduler_;
    const std::vector<FrameSystem*>& systems_;
    ComponentList physicsStep_{ComponentList::PhysicsStep};  // creation order
    ComponentList frame_{ComponentList::Frame};
    ComponentList pendingStart_{ComponentList::PendingStart};
    std::vector<SceneObject*> destroyQueue_;  // marked subtree roots, for the sweep
    std::vector<SceneObject*> leaving_;       // the sweep's round of objects, reused
    std::vector<SceneObject*> leavingRoots_;  // the sweep's round of roots, reused
    std::vector<SceneObject*> scratch_;       // marking's stack, reused
    bool sweeping_ = false;
};

}  // namespace platform
