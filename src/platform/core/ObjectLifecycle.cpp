#include "platform/core/ObjectLifecycle.h"

#include <algorithm>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Declaration.h"
#include "platform/core/FrameSystem.h"
#include "platform/core/ObjectStore.h"
#include "platform/core/Scheduler.h"

namespace platform {

void ObjectLifecycle::MarkPrototype(SceneObject& object) {
    object.prototype_ = true;
    if (!object.Parent()) objects_.RemoveRoot(object);
    for (auto& c : object.components_) Leave(*c);
    for (SceneObject* child : object.Children()) MarkPrototype(*child);
}

Component& ObjectLifecycle::AddComponent(SceneObject& object, const ComponentType& type) {
    std::unique_ptr<Component> made = type.create();
    Component& c = *made;
    c.object_ = &object;
    c.type_ = &type;
    object.components_.push_back(std::move(made));
    if (object.awake_ && object.ActiveInHierarchy() && !object.destroyed_) {
        c.created_ = true;
        c.OnCreate();
        if (c.enabled_) Enable(c);
    }
    return c;
}

// The tick lists hold only components that are switched on, in the order they
// were switched on, so objects that are off (a far part of a long level) cost the
// frame nothing.
void ObjectLifecycle::Join(Component& c) {
    if (c.Object().prototype_) return;
    if (c.Type().hasPhysicsStep) physicsStep_.Add(c);
    if (c.Type().hasFrame) frame_.Add(c);
}

void ObjectLifecycle::Leave(Component& c) {
    physicsStep_.Remove(c);
    frame_.Remove(c);
    pendingStart_.Remove(c);
    scheduler_.Leave(c);
}

void ObjectLifecycle::Awake(SceneObject& object) {
    if (object.destroyed_ || object.prototype_ || !object.ActiveInHierarchy()) return;
    AwakeOne(object);
    for (SceneObject* child : object.Children()) Awake(*child);
}

void ObjectLifecycle::AwakeOne(SceneObject& object) {
    if (object.awake_) return;
    object.awake_ = true;
    // Copy: a creation hook may add components.
    std::vector<Component*> list;
    list.reserve(object.components_.size());
    for (auto& c : object.components_) list.push_back(c.get());
    for (Component* c : list)
        if (!c->created_) {
            c->created_ = true;
            c->OnCreate();
        }
    for (Component* c : list)
        if (c->enabled_ && object.ActiveInHierarchy()) Enable(*c);
}

void ObjectLifecycle::Enable(Component& c) {
    if (c.enabledNotified_ || c.Object().destroyed_) return;
    c.enabledNotified_ = true;
    Join(c);
    c.OnEnable();
    if (!c.started_) pendingStart_.Add(c);
}

void ObjectLifecycle::Disable(Component& c) {
    if (!c.enabledNotified_) return;
    c.enabledNotified_ = false;
    physicsStep_.Remove(c);
    frame_.Remove(c);
    c.OnDisable();
}

void ObjectLifecycle::NotifyEnabledChanged(Component& c) {
    SceneObject& o = c.Object();
    if (!o.awake_ || !o.ActiveInHierarchy() || o.destroyed_) return;
    if (c.enabled_)
        Enable(c);
    else
        Disable(c);
}

void ObjectLifecycle::OnActiveChanged(SceneObject& object) {
    bool parentActive = object.Parent() ? object.Parent()->ActiveInHierarchy() : true;
    ApplyActive(object, parentActive);
}

void ObjectLifecycle::ApplyActive(SceneObject& object, bool parentActive) {
    // Settle the whole subtree first, so hooks see a consistent hierarchy.
    std::vector<SceneObject*> changed;
    std::vector<std::pair<SceneObject*, bool>> stack{{&object, parentActive}};
    while (!stack.empty()) {
        auto [o, parentOn] = stack.back();
        stack.pop_back();
        bool now = parentOn && o->activeSelf_;
        if (now != o->activeInHierarchy_) changed.push_back(o);
        o->activeInHierarchy_ = now;
        const auto& children = o->GetTransform().Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({&(*it)->Object(), now});
    }
    if (!object.Parent() && !changed.empty() && changed.front() == &object) {
        if (object.activeInHierarchy_)
            objects_.RootsChanged();
        else
            objects_.RootSwitchedOff(object);
    }
    for (SceneObject* o : changed) {
        if (o->destroyed_ || o->prototype_) continue;
        if (o->activeInHierarchy_) {
            if (!o->awake_) {
                AwakeOne(*o);
                continue;
            }
            for (auto& c : o->components_)
                if (c->enabled_) Enable(*c);
        } else {
            // Switching an object off ends its sequences.
            for (auto& c : o->components_) {
                scheduler_.StopSequences(*c);
                Disable(*c);
            }
        }
    }
}

void ObjectLifecycle::StartPending() {
    while (pendingStart_.Size() > 0) {
        for (Component* c : pendingStart_.TakeAll()) {
            if (!c || c->started_ || !c->IsActiveAndEnabled() || c->Object().destroyed_) continue;
            c->started_ = true;
            c->OnStart();
        }
    }
}

void ObjectLifecycle::RunPhysicsStep() {
    size_t count = physicsStep_.Size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = physicsStep_[i];
        if (c && c->started_ && c->IsActiveAndEnabled() && !c->Object().destroyed_)
            c->OnPhysicsStep();
    }
}

void ObjectLifecycle::RunFrame() {
    size_t count = frame_.Size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = frame_[i];
        if (c && c->started_ && c->IsActiveAndEnabled() && !c->Object().destroyed_) c->OnFrame();
    }
}

void ObjectLifecycle::Destroy(SceneObject& object) {
    if (object.destroyed_ || object.prototype_) return;
    // Mark the subtree; a part marked before keeps its own queue entry, which
    // the sweep skips because an ancestor is marked now.
    object.destroyed_ = true;
    destroyQueue_.push_back(&object);
    if (object.GetTransform().Children().empty()) return;
    std::vector<SceneObject*>& stack = scratch_;
    stack.assign(1, &object);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroyed_ = true;
        for (Transform* child : o->GetTransform().Children())
            if (!child->Object().destroyed_) stack.push_back(&child->Object());
    }
}

namespace {
bool HasMarkedAncestor(const SceneObject& o) {
    for (const SceneObject* p = o.Parent(); p; p = p->Parent())
        if (p->IsDestroyed()) return true;
    return false;
}

// The subtree with children before their parents.
void PostOrder(SceneObject& root, std::vector<SceneObject*>& out) {
    std::vector<std::pair<SceneObject*, size_t>> stack{{&root, 0}};
    while (!stack.empty()) {
        auto& [o, next] = stack.back();
        const auto& children = o->GetTransform().Children();
        if (next < children.size()) {
            SceneObject* child = &children[next++]->Object();
            stack.push_back({child, 0});
        } else {
            out.push_back(o);
            stack.pop_back();
        }
    }
}
}  // namespace

// Removes every marked object: switched off first (sequences end, OnDisable),
// then what that caused is delivered (contacts that end reach the objects that
// stay), then OnDestroy, children before parents, then the memory goes. Hooks may
// destroy more; those go in the next round of the same sweep.
void ObjectLifecycle::Sweep() {
    if (sweeping_) return;  // asked from a hook of this sweep: the loop below takes it
    sweeping_ = true;
    while (!destroyQueue_.empty()) {
        std::vector<SceneObject*> batch;
        batch.swap(destroyQueue_);
        std::vector<SceneObject*>& leaving = leaving_;
        leaving.clear();
        for (SceneObject* o : batch) {
            if (o->leaving_ || HasMarkedAncestor(*o)) continue;
            if (o->GetTransform().Children().empty())
                leaving.push_back(o);
            else
                PostOrder(*o, leaving);
        }
        for (SceneObject* o : leaving) o->leaving_ = true;
        for (SceneObject* o : leaving)
            for (auto& c : o->components_) {
                scheduler_.StopSequences(*c);
                scheduler_.CancelCalls(*c);
                Disable(*c);
            }
        for (FrameSystem* s : systems_) s->BeforeSweep();
        // OnDestroy, then out of every list; parents that stay are noted.
        std::vector<SceneObject*>& leavingRoots =
            leavingRoots_;  // hooks below may mark: not scratch_
        leavingRoots.clear();
        std::vector<Transform*> parents;
        for (SceneObject* o : leaving) {
            for (auto& c : o->components_)
                if (c->created_ && !c->destroyed_) {
                    c->destroyed_ = true;
                    c->OnDestroy();
                }
            Unlink(*o);
            SceneObject* parent = o->Parent();
            if (!parent)
                leavingRoots.push_back(o);
            else if (!parent->leaving_ &&
                     (parents.empty() || parents.back() != &parent->GetTransform()))
                parents.push_back(&parent->GetTransform());
        }
        // Parents that stay drop their leaving children in one pass each; the roots
        // are matched against the sorted leaving ones, so the objects that stay are
        // not even read.
        for (Transform* p : parents)
            p->DropChildren([](Transform& t) { return t.Object().leaving_; });
        if (!leavingRoots.empty()) {
            std::sort(leavingRoots.begin(), leavingRoots.end());
            objects_.RemoveRoots(leavingRoots);
        }
        for (SceneObject* o : leaving) objects_.Free(*o);
        if (destroyQueue_.empty()) {
            batch.clear();
            destroyQueue_.swap(batch);  // keeps its room for the next sweep
        }
    }
    leaving_.clear();
    sweeping_ = false;
    CompactLists();
}

void ObjectLifecycle::CompactLists() {
    physicsStep_.Compact();
    frame_.Compact();
    pendingStart_.Compact();
    scheduler_.CompactLists();
}

void ObjectLifecycle::DiscardNow(SceneObject& object) {
    std::vector<SceneObject*> leaving;
    PostOrder(object, leaving);
    for (SceneObject* o : leaving) {
        o->leaving_ = true;
        Unlink(*o);
    }
    if (SceneObject* parent = object.Parent())
        parent->GetTransform().DropChildren([](Transform& t) { return t.Object().leaving_; });
    else
        objects_.RemoveRoot(object);
    for (SceneObject* o : leaving) objects_.Free(*o);
}

// Takes the object out of every list of the scene; its own size, not the scene's.
void ObjectLifecycle::Unlink(SceneObject& object) {
    for (auto& c : object.components_) {
        Leave(*c);
        scheduler_.Forget(*c);
    }
    scheduler_.Forget(object);
}

}  // namespace platform
