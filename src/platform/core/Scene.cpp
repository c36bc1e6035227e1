/*
 * Runs the life of scene objects: slots own them, hooks fire as they wake, switch on or off and
 * go, and RunFrame drives the rest. A frame goes clock, background load, pending starts, physics
 * steps, OnFrame, sequences, delayed calls, rendering, end-of-frame sequences, destruction, scene
 * change. Destroy marks and queues an object; Sweep later runs its last hooks and releases the
 * memory. The component lists are walked by index while hooks add and remove members, so a removal
 * leaves a null gap and the gaps are closed at the end of a sweep.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Declaration.h"
#include "platform/core/Log.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/SceneSource.h"

namespace platform {

namespace {
// Tolerance in seconds: a sum of float steps that lands a hair short of its deadline, such as
// 2.9999995 against 3, counts as having reached it.
constexpr double kTimeEpsilon = 1e-6;

// Scenes alive in this process, by serial; usually one, two in some tests.
std::vector<std::pair<std::uint32_t, Scene*>>& LiveScenes() {
    // A function-local static is built on first use, so the list exists before any scene registers
    // in it, whatever the order of static initialization.
    static std::vector<std::pair<std::uint32_t, Scene*>> scenes;
    return scenes;
}
std::uint32_t NextSerial() {
    static std::uint32_t serial = 0;
    return ++serial;
}
}  // namespace

// A serial whose scene is gone gives null, because the destructor takes its entry out.
Scene* Scene::FromSerial(std::uint32_t serial) {
    for (auto& [s, scene] : LiveScenes())
        if (s == serial) return scene;
    return nullptr;
}

const ComponentType& FindComponentType(const char* typeidName) {
    const ComponentType* type = ComponentRegistry::Instance().FindByCppName(typeidName);
    assert(type && "component type not registered with VARNOK_COMPONENT");
    return *type;
}

Scene::Scene(Services& services, const BuildSettings& build)
    : services_(services), build_(build), serial_(NextSerial()) {
    time_.fixedDeltaTime = build.fixedDeltaTime;
    LiveScenes().emplace_back(serial_, this);
}

Scene::~Scene() {
    // Leaving the live list first means FromSerial no longer finds this scene while its objects
    // are being torn down.
    std::erase_if(LiveScenes(), [this](const auto& entry) { return entry.second == this; });
    // The coroutine frames go while every object still exists, since locals inside a frame may
    // refer to objects other than the owner.
    for (auto& slot : slots_)
        if (slot.object)
            for (auto& c : slot.object->components_)
                for (Sequence::Handle h : c->sequences_)
                    if (h) h.destroy();
    // Objects go without hooks: the run is over.
    for (auto& slot : slots_) slot.object.reset();
}

// A component stores its position in this list under id_, so a second Add is a no-op and Remove
// needs no search.
void ComponentList::Add(Component& c) {
    if (c.listSlot_[id_] >= 0) return;
    c.listSlot_[id_] = static_cast<int>(items_.size());
    items_.push_back(&c);
}

void ComponentList::Remove(Component& c) {
    int& slot = c.listSlot_[id_];
    if (slot < 0) return;
    // The entry is nulled rather than erased, so a loop walking by index neither skips nor repeats
    // the members behind it.
    items_[slot] = nullptr;
    slot = -1;
    ++gaps_;
}

// Changes the positions of members, so no index walk over this list may be under way. With 10
// entries, 5 gaps are left alone, while 6 gaps shrink the list to 4.
void ComponentList::Compact() {
    // Closing the gaps moves every member after the first; it waits until they
    // are half the list, so each pass is paid for by as many removals.
    if (2 * gaps_ <= items_.size()) return;
    size_t kept = 0;
    for (Component* c : items_) {
        if (!c) continue;
        c->listSlot_[id_] = static_cast<int>(kept);
        items_[kept++] = c;
    }
    items_.resize(kept);
    gaps_ = 0;
}

// Hands over the members and leaves an empty list. Because their positions are reset to -1, hooks
// run by the caller can add components again, and those land in the fresh list.
std::vector<Component*> ComponentList::TakeAll() {
    std::vector<Component*> all;
    all.swap(items_);
    for (Component* c : all)
        if (c) c->listSlot_[id_] = -1;
    gaps_ = 0;
    return all;
}

// A reference is good only while its generation matches the slot's. If slot 7 is freed at
// generation 3 it moves to 4, so a reference (7, 3) gives null even after the slot is reused.
SceneObject* Scene::Resolve(std::uint32_t index, std::uint32_t generation) const {
    if (index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[index];
    return slot.generation == generation ? slot.object.get() : nullptr;
}

// Builds the object and places it in the tree or among the roots without waking it. Components
// added before Awake therefore get OnCreate together, once the object is complete.
SceneObject& Scene::CreateDetached(std::string name, SceneObject* parent) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& object = *slot.object;
    object.slot_ = index;
    object.generation_ = slot.generation;
    if (parent) {
        object.GetTransform().SetParent(&parent->GetTransform());
        object.activeInHierarchy_ = parent->ActiveInHierarchy();
        // A child made under a prototype is one too, which keeps it out of Awake, Join and
        // Destroy.
        object.prototype_ = parent->prototype_;
    } else {
        roots_.push_back(&object);
        if (!activeRootsStale_) activeRoots_.push_back(&object);  // last in scene order, and on
    }
    return object;
}

// Takes a subtree out of play. Roots leave both root lists, so tag, name and path searches no
// longer reach them, and components leave the tick lists. Components added later are kept out by
// the flag, which Join tests.
void Scene::MarkPrototype(SceneObject& object) {
    object.prototype_ = true;
    if (!object.Parent()) {
        std::erase(roots_, &object);
        std::erase(activeRoots_, &object);
    }
    for (auto& c : object.components_) Leave(*c);
    for (SceneObject* child : object.Children()) MarkPrototype(*child);
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    SceneObject& object = CreateDetached(std::move(name), parent);
    Awake(object);
    return object;
}

// On an awake, active object OnCreate and OnEnable run before this returns, so they can't see
// fields the caller sets afterwards. On an object that is not awake yet, both wait for AwakeOne.
Component& Scene::AddComponent(SceneObject& object, const ComponentType& type) {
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
void Scene::Join(Component& c) {
    if (c.Object().prototype_) return;
    if (c.Type().hasPhysicsStep) physicsStep_.Add(c);
    if (c.Type().hasFrame) frame_.Add(c);
}

// Removing from a list the component is not in does nothing, so no membership test is needed here.
void Scene::Leave(Component& c) {
    physicsStep_.Remove(c);
    frame_.Remove(c);
    pendingStart_.Remove(c);
    sequenceOwners_.Remove(c);
    callOwners_.Remove(c);
}

// Wakes parents before children and stops at an inactive object. What lies below that object wakes
// through ApplyActive once it is switched on.
void Scene::Awake(SceneObject& object) {
    if (object.destroyed_ || object.prototype_ || !object.ActiveInHierarchy()) return;
    AwakeOne(object);
    for (SceneObject* child : object.Children()) Awake(*child);
}

void Scene::AwakeOne(SceneObject& object) {
    if (object.awake_) return;
    // Set before the hooks run: a component added by an OnCreate then takes the immediate path in
    // AddComponent, as it is not in the copied list below.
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
    // A second pass, so OnEnable can count on each component in the list having had its OnCreate.
    // Activity is tested anew each time because an earlier hook may have switched the object off.
    for (Component* c : list)
        if (c->enabled_ && object.ActiveInHierarchy()) Enable(*c);
}

// enabledNotified_ pairs OnEnable with OnDisable, so repeated calls have no effect. The component
// joins the tick lists before the hook, so a hook that switches it off again finds something to
// remove. OnStart waits for the next StartPending; a component that is off by then is passed over
// and queues again at its next Enable.
void Scene::Enable(Component& c) {
    if (c.enabledNotified_ || c.Object().destroyed_) return;
    c.enabledNotified_ = true;
    Join(c);
    c.OnEnable();
    if (!c.started_) pendingStart_.Add(c);
}

// Sequences and delayed calls are left alone, so switching off a single component does not end
// them; switching off its object does end the sequences.
void Scene::Disable(Component& c) {
    if (!c.enabledNotified_) return;
    c.enabledNotified_ = false;
    physicsStep_.Remove(c);
    frame_.Remove(c);
    c.OnDisable();
}

// On an object that is asleep or inactive a change of the flag fires no hook. The flag is read
// later, when the object wakes or is switched on.
void Scene::NotifyEnabledChanged(Component& c) {
    SceneObject& o = c.Object();
    if (!o.awake_ || !o.ActiveInHierarchy() || o.destroyed_) return;
    if (c.enabled_)
        Enable(c);
    else
        Disable(c);
}

void Scene::OnActiveChanged(SceneObject& object) {
    bool parentActive = object.Parent() ? object.Parent()->ActiveInHierarchy() : true;
    ApplyActive(object, parentActive);
}

// Recomputes activity for the subtree and then fires hooks for the objects whose state changed. If
// a parent goes on, a child with its own flag set follows, while a child with the flag off stays
// off along with everything below it and gets no hook.
void Scene::ApplyActive(SceneObject& object, bool parentActive) {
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
        // Pushed in reverse so they pop in scene order, which puts parents before children and
        // siblings in sequence in the list of changes.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({&(*it)->Object(), now});
    }
    // The object itself is visited first, so if it changed it is at the front of the list.
    if (!object.Parent() && !changed.empty() && changed.front() == &object) {
        // A root switched on takes its place in scene order at the next walk.
        if (object.activeInHierarchy_) activeRootsStale_ = true;
        else std::erase(activeRoots_, &object);
    }
    for (SceneObject* o : changed) {
        if (o->destroyed_ || o->prototype_) continue;
        // The state is read now, not remembered from the walk, because a hook of an object earlier
        // in the list may have flipped it back.
        if (o->activeInHierarchy_) {
            if (!o->awake_) {
                AwakeOne(*o);
                // AwakeOne has already enabled the components.
                continue;
            }
            for (auto& c : o->components_)
                if (c->enabled_) Enable(*c);
        } else {
            // Switching an object off ends its sequences.
            for (auto& c : o->components_) {
                StopSequences(*c);
                Disable(*c);
            }
        }
    }
}

SceneObject* Scene::Clone(const TemplateRef& tmpl, Vec2 position, SceneObject* parent) {
    if (!tmpl.tmpl || !source_) return nullptr;
    return source_->Instantiate(*tmpl.tmpl, position, parent);
}

// An unknown name is logged and gives null; without a scene source the result is null with no
// message.
SceneObject* Scene::Clone(const std::string& templateName, Vec2 position) {
    if (!source_) return nullptr;
    std::string error;
    const ObjectTemplate* t = source_->FindTemplate(templateName, error);
    if (!t) {
        services_.log->Write(error);
        return nullptr;
    }
    return source_->Instantiate(*t, position, nullptr);
}

// A positive delay counts in game time, so it stands still while timeScale is 0. The earliest
// deadline wins: at time 10 a delay of 5 sets 15, at 11 a delay of 2 moves it to 13, and a delay
// of 8 would change nothing. Without a delay the object is marked at once but stays in memory
// until Sweep.
void Scene::Destroy(SceneObject& object, float delaySeconds) {
    if (object.destroyed_ || object.prototype_) return;
    if (delaySeconds > 0) {
        double at = time_.time + delaySeconds;
        if (object.delayedSlot_ < 0) {
            object.delayedSlot_ = static_cast<int>(delayedDestroys_.size());
            delayedDestroys_.push_back(&object);
            object.destroyAt_ = at;
        } else if (at < object.destroyAt_) {
            object.destroyAt_ = at;
        }
        return;
    }
    // Mark the subtree; a part marked before keeps its own queue entry, which
    // the sweep skips because an ancestor is marked now.
    object.destroyed_ = true;
    destroyQueue_.push_back(&object);
    if (object.GetTransform().Children().empty()) return;
    // A shared buffer avoids an allocation per call. This works because no hook runs inside the
    // loop, so nothing can enter Destroy again while it is in use.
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

void Scene::KeepAcrossScenes(SceneObject& object) {
    SceneObject* root = &object;
    while (root->Parent()) root = root->Parent();
    // The flag goes on the root because LoadSceneNow decides root by root what survives a scene
    // change.
    root->keepAcrossScenes_ = true;
}

namespace {
// Depth first, in scene order. A destroyed object can't match, but its children are still visited
// and judged by their own mark.
SceneObject* FirstActiveBelow(SceneObject& o, const std::function<bool(SceneObject&)>& match) {
    if (!o.ActiveInHierarchy()) return nullptr;  // and so is all below it
    if (!o.IsDestroyed() && match(o)) return &o;
    for (Transform* child : o.GetTransform().Children())
        if (SceneObject* found = FirstActiveBelow(child->Object(), match)) return found;
    return nullptr;
}
}  // namespace

// Rebuilt from roots_ only when marked stale, so repeated searches don't read inactive roots, and
// scene order is restored after a root was switched on or moved.
const std::vector<SceneObject*>& Scene::ActiveRoots() const {
    if (activeRootsStale_) {
        activeRoots_.clear();
        for (SceneObject* root : roots_)
            if (root->ActiveInHierarchy()) activeRoots_.push_back(root);
        activeRootsStale_ = false;
    }
    return activeRoots_;
}

SceneObject* Scene::FirstActive(const std::function<bool(SceneObject&)>& match) const {
    for (SceneObject* root : ActiveRoots())
        if (SceneObject* found = FirstActiveBelow(*root, match)) return found;
    return nullptr;
}

SceneObject* Scene::FindWithTag(const std::string& tag) const {
    return FirstActive([&](SceneObject& o) { return o.tag == tag; });
}

std::vector<SceneObject*> Scene::FindAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    FirstActive([&](SceneObject& o) {
        if (o.tag == tag) out.push_back(&o);
        // Never accepting a match keeps the walk going through the rest of the active objects.
        return false;
    });
    return out;
}

SceneObject* Scene::Find(const std::string& name) const {
    return FirstActive([&](SceneObject& o) { return o.name == name; });
}

namespace {
// "Name" or "Name[k]" (the k-th of the siblings so named, from 0).
SceneObject* PickNamed(const std::vector<SceneObject*>& candidates, std::string_view segment) {
    std::string_view name = segment;
    size_t wanted = 0;
    if (!segment.empty() && segment.back() == ']') {
        size_t open = segment.rfind('[');
        if (open != std::string_view::npos) {
            // For "Door[12]" open is 4 and the size 8, so 8 - 4 - 2 = 2 characters remain: "12".
            // With siblings Door, Lamp, Door, the segment "Door[1]" picks the second Door.
            std::string_view digits = segment.substr(open + 1, segment.size() - open - 2);
            // Brackets holding anything but digits belong to the name itself, so "Door[x]" is
            // looked up as written.
            if (!digits.empty() && std::all_of(digits.begin(), digits.end(), ::isdigit)) {
                name = segment.substr(0, open);
                wanted = std::stoul(std::string(digits));
            }
        }
    }
    size_t seen = 0;
    // The counter moves only when the name matches, so other siblings don't affect the index.
    for (SceneObject* o : candidates)
        if (o->name == name && seen++ == wanted) return o;
    return nullptr;
}
}  // namespace

// Starts from the full list of roots, so unlike Find it can also reach an inactive root.
SceneObject* Scene::FindPath(std::string_view path) const { return FindPathAmong(roots_, path); }

namespace {
// A null current means the first segment is looked up among the roots; after that each segment is
// looked up among the children of the last match. "A/B" takes two rounds, "A/" ends at A, and an
// empty path returns current unchanged.
SceneObject* WalkPath(SceneObject* current, const std::vector<SceneObject*>& roots, std::string_view path) {
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        current = PickNamed(current ? current->Children() : roots, segment);
        if (!current) return nullptr;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return current;
}
}  // namespace

SceneObject* Scene::FindPathAmong(const std::vector<SceneObject*>& roots, std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    return WalkPath(nullptr, roots, path);
}

// An empty path gives the base as well, since WalkPath then has nothing to do. The root list
// passed on is empty because it is not consulted when there is a base.
SceneObject* Scene::FindPathBelow(SceneObject& base, std::string_view path) {
    if (path == ".") return &base;
    return WalkPath(&base, {}, path);
}

void Scene::ForEachObject(const std::function<void(SceneObject&)>& visit) const {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        visit(o);
        for (Transform* child : o.GetTransform().Children()) walk(child->Object());
    };
    // The roots are copied, so a visitor may add roots or reorder the list without upsetting this
    // loop.
    for (SceneObject* root : std::vector<SceneObject*>(roots_)) walk(*root);
}

// Takes over the coroutine frame and runs it at once, inside this call, up to its first wait. From
// then on the scene is responsible for destroying the handle.
void Scene::StartSequence(Component& owner, Sequence sequence) {
    Sequence::Handle h = sequence.Release();
    if (!h) return;
    if (!owner.Object().ActiveInHierarchy() || owner.Object().IsDestroyed() || owner.destroyed_) {
        h.destroy();  // a switched-off object runs no sequences
        return;
    }
    // Listed before it first runs, so a StopSequences called from inside the sequence finds it.
    owner.sequences_.push_back(h);
    sequenceOwners_.Add(owner);
    if (!Resume(h)) {
        // One that ended before its first wait (or stopped itself) goes at once.
        auto& list = owner.sequences_;
        // Searched from the back, where the newest entries are. The entry is emptied, not erased,
        // because RunSequences may be walking this list by index.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (*it == h) {
                *it = {};
                break;
            }
        h.destroy();
    }
}

// Returns false when the sequence has finished or was stopped during the resume, and the caller
// must then destroy it. running_ is a stack because a running sequence can start another, which
// resumes inside it.
bool Scene::Resume(Sequence::Handle h) {
    running_.push_back(&h.promise());
    h.resume();
    running_.pop_back();
    return !h.done() && !h.promise().stopped;
}

// Destroys suspended sequences and empties their entries; RunSequences drops the empty entries
// later. One that is running can't be destroyed from within, so it is flagged and whoever resumed
// it cleans up.
void Scene::StopSequences(Component& owner) {
    for (Sequence::Handle& h : owner.sequences_) {
        if (!h) continue;
        // A sequence inside a resume now is destroyed once it has suspended.
        if (std::find(running_.begin(), running_.end(), &h.promise()) != running_.end()) {
            h.promise().stopped = true;
            continue;
        }
        h.destroy();
        h = {};
    }
}

// Called twice a frame: with false before rendering and with true after it, when only EndOfFrame
// waits are due. Both counts are taken up front, so sequences started during the walk are not
// resumed again in the same pass.
void Scene::RunSequences(bool endOfFrame) {
    size_t owners = sequenceOwners_.Size();
    for (size_t i = 0; i < owners; ++i) {
        Component* owner = sequenceOwners_[i];
        if (!owner) continue;
        size_t count = owner->sequences_.size();
        for (size_t k = 0; k < count; ++k) {
            Sequence::Handle h = owner->sequences_[k];
            if (!h || h.done() || h.promise().stopped) continue;
            auto& p = h.promise();
            bool due = false;
            switch (p.wait) {
                case WaitKind::EndOfFrame: due = endOfFrame; break;
                case WaitKind::GameSeconds:
                    // The frame number must also have moved past p.frame, so a wait whose time is
                    // already reached still doesn't resume within that frame.
                    due = !endOfFrame && time_.frameCount > p.frame && time_.time + kTimeEpsilon >= p.until;
                    break;
                case WaitKind::RealSeconds:
                    due = !endOfFrame && time_.frameCount > p.frame &&
                          time_.unscaledTime + kTimeEpsilon >= p.until;
                    break;
                // With p.frame at 10 and p.frames at 2 the sequence resumes in frame 12.
                case WaitKind::Frames: due = !endOfFrame && time_.frameCount >= p.frame + p.frames; break;
                case WaitKind::None: due = !endOfFrame; break;
            }
            if (!due) continue;
            // Cleared before resuming, so a suspension that sets no wait of its own is picked up
            // by the next ordinary pass.
            p.wait = WaitKind::None;
            if (!Resume(h)) {
                h.destroy();
                // The owner may have started more sequences meanwhile: find it again.
                for (Sequence::Handle& entry : owner->sequences_)
                    if (entry == h) entry = {};
            }
        }
    }
    // Drop what finished or stopped; owners with nothing left leave the list.
    for (size_t i = 0; i < sequenceOwners_.Size(); ++i) {
        Component* owner = sequenceOwners_[i];
        if (!owner) continue;
        for (Sequence::Handle& h : owner->sequences_)
            if (h && (h.done() || h.promise().stopped) && running_.empty()) {
                h.destroy();
                h = {};
            }
        std::erase(owner->sequences_, Sequence::Handle{});
        if (owner->sequences_.empty()) sequenceOwners_.Remove(*owner);
    }
}

// The deadline is in game time and stretches with timeScale. The operation is kept by name and
// looked up through Invoke when it falls due.
void Scene::CallLater(Component& owner, std::string_view operation, float gameSeconds) {
    if (owner.destroyed_) return;
    owner.calls_.push_back({std::string(operation), time_.time + gameSeconds, true});
    callOwners_.Add(owner);
}

// Entries are only marked dead, since this may be called from an operation while RunDelayedCalls
// is indexing the list; they are erased at the end of that method.
void Scene::CancelCalls(Component& owner) {
    for (auto& call : owner.calls_) call.live = false;
}

void Scene::RunDelayedCalls() {
    size_t owners = callOwners_.Size();
    for (size_t i = 0; i < owners; ++i) {
        Component* owner = callOwners_[i];
        if (!owner) continue;
        size_t count = owner->calls_.size();
        for (size_t k = 0; k < count; ++k) {
            auto& call = owner->calls_[k];
            if (!call.live || time_.time + kTimeEpsilon < call.until) continue;
            // Marked dead before the call, so the cleanup below removes it and no later pass
            // repeats it.
            call.live = false;
            // The name is moved out because Invoke may grow calls_ and relocate the entry holding
            // it.
            std::string operation = std::move(call.operation);
            owner->Invoke(operation);  // may add calls: `call` is not used after this
        }
    }
    for (size_t i = 0; i < callOwners_.Size(); ++i) {
        Component* owner = callOwners_[i];
        if (!owner) continue;
        std::erase_if(owner->calls_, [](const Component::DelayedCall& c) { return !c.live; });
        if (owner->calls_.empty()) callOwners_.Remove(*owner);
    }
}

// Repeats until the list stays empty, so components enabled by an OnStart get theirs within the
// same call. The state is checked again here because a hook earlier in the batch may have switched
// off or destroyed a later component.
void Scene::StartPending() {
    while (pendingStart_.Size() > 0) {
        for (Component* c : pendingStart_.TakeAll()) {
            if (!c || c->started_ || !c->IsActiveAndEnabled() || c->Object().destroyed_) continue;
            c->started_ = true;
            c->OnStart();
        }
    }
}

void Scene::RunFrame(float realSeconds) {
    time_.unscaledDeltaTime = realSeconds;
    // deltaTime follows timeScale while the unscaled clock doesn't, so at timeScale 0 waits in
    // real seconds still run out.
    time_.deltaTime = realSeconds * time_.timeScale;
    time_.unscaledTime += realSeconds;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    AdvanceAsyncLoad();
    StartPending();

    // Physics steps: whole steps of the accumulated game time.
    stepsLastFrame_ = 0;
    accumulator_ += time_.deltaTime;
    const float step = time_.fixedDeltaTime;
    float frameDelta = time_.deltaTime;
    // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over; the next such
    // frame has 0.06 and runs three. A timeScale of 0 runs none.
    while (time_.timeScale > 0 && accumulator_ + kTimeEpsilon >= step) {
        // At the cap the backlog is dropped, so a slow frame doesn't burden the following ones
        // with ever more steps. Game time then runs ahead of fixedTime.
        if (stepsLastFrame_ == kMaxStepsPerFrame) {
            accumulator_ = 0;
            break;
        }
        accumulator_ -= step;
        ++stepsLastFrame_;
        time_.inPhysicsStep = true;
        // During a step hooks read the step length as deltaTime; the frame's own value is put back
        // afterwards for OnFrame.
        time_.deltaTime = step;
        StartPending();
        // The size is fixed before the walk, so a component that joins during this step first
        // takes part in the next one.
        size_t count = physicsStep_.Size();
        for (size_t i = 0; i < count; ++i) {
            Component* c = physicsStep_[i];
            if (c && c->started_ && c->IsActiveAndEnabled() && !c->Object().destroyed_) c->OnPhysicsStep();
        }
        // Systems step after the components, so they work with what OnPhysicsStep has just set.
        for (FrameSystem* s : systems_) s->PhysicsStep(step);
        time_.fixedTime += step;
        time_.inPhysicsStep = false;
        time_.deltaTime = frameDelta;
    }
    // The tolerance can let a step run slightly early, leaving a tiny negative remainder that
    // would otherwise be carried along.
    if (accumulator_ < 0) accumulator_ = 0;

    StartPending();
    size_t count = frame_.Size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = frame_[i];
        if (c && c->started_ && c->IsActiveAndEnabled() && !c->Object().destroyed_) c->OnFrame();
    }

    RunSequences(false);
    RunDelayedCalls();

    for (FrameSystem* s : systems_) s->Render();

    RunSequences(true);
    for (FrameSystem* s : systems_) s->EndOfFrame();
    MarkDueDestructions();
    Sweep();
    ChangeSceneIfRequested();
}

void Scene::MarkDueDestructions() {
    bool gaps = false;
    for (SceneObject*& o : delayedDestroys_) {
        if (!o) {
            gaps = true;
            continue;
        }
        if (time_.time + kTimeEpsilon < o->destroyAt_) continue;
        SceneObject* due = o;
        // The position is cleared before the object is destroyed, so Unlink won't later null an
        // entry that by then belongs to another object.
        due->delayedSlot_ = -1;
        o = nullptr;
        gaps = true;
        Destroy(*due);
    }
    if (!gaps) return;
    std::erase(delayedDestroys_, nullptr);
    // Closing the gaps shifts the entries, and Destroy and Unlink rely on the stored positions.
    for (size_t i = 0; i < delayedDestroys_.size(); ++i) delayedDestroys_[i]->delayedSlot_ = static_cast<int>(i);
}

namespace {
// An object below a marked one is collected with that ancestor's subtree; taking it on its own as
// well would list it twice.
bool HasMarkedAncestor(const SceneObject& o) {
    for (const SceneObject* p = o.Parent(); p; p = p->Parent())
        if (p->IsDestroyed()) return true;
    return false;
}

// The subtree with children before their parents.
void PostOrder(SceneObject& root, std::vector<SceneObject*>& out) {
    std::vector<std::pair<SceneObject*, size_t>> stack{{&root, 0}};
    while (!stack.empty()) {
        // Bound by reference so next advances inside the stack entry. The push below may move the
        // entries, so neither name is used after it.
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
void Scene::Sweep() {
    if (sweeping_) return;  // asked from a hook of this sweep: the loop below takes it
    sweeping_ = true;
    while (!destroyQueue_.empty()) {
        std::vector<SceneObject*> batch;
        // The queue is taken over whole, so objects destroyed by hooks gather in an empty one and
        // form the next round.
        batch.swap(destroyQueue_);
        std::vector<SceneObject*>& leaving = leaving_;
        leaving.clear();
        for (SceneObject* o : batch) {
            if (o->leaving_ || HasMarkedAncestor(*o)) continue;
            if (o->GetTransform().Children().empty()) leaving.push_back(o);
            else PostOrder(*o, leaving);
        }
        // The whole batch is flagged before any hook runs, so the parent check and DropChildren
        // below can tell who leaves from who stays.
        for (SceneObject* o : leaving) o->leaving_ = true;
        for (SceneObject* o : leaving)
            for (auto& c : o->components_) {
                StopSequences(*c);
                CancelCalls(*c);
                Disable(*c);
            }
        for (FrameSystem* s : systems_) s->BeforeSweep();
        // OnDestroy, then out of every list; parents that stay are noted.
        std::vector<SceneObject*>& leavingRoots = leavingRoots_;  // hooks below may mark: not scratch_
        leavingRoots.clear();
        std::vector<Transform*> parents;
        for (SceneObject* o : leaving) {
            for (auto& c : o->components_)
                if (c->created_ && !c->destroyed_) {
                    c->destroyed_ = true;
                    c->OnDestroy();
                }
            Unlink(*o);
            // A parent that is leaving too needs no update. Siblings that leave one after another
            // add their parent once; if it does get listed again, the extra pass finds nothing to
            // drop.
            SceneObject* parent = o->Parent();
            if (!parent) leavingRoots.push_back(o);
            else if (!parent->leaving_ && (parents.empty() || parents.back() != &parent->GetTransform()))
                parents.push_back(&parent->GetTransform());
        }
        // Parents that stay drop their leaving children in one pass each; the roots
        // are matched against the sorted leaving ones, so the objects that stay are
        // not even read.
        for (Transform* p : parents) p->DropChildren([](Transform& t) { return t.Object().leaving_; });
        if (!leavingRoots.empty()) {
            // Sorted by address for the binary searches below.
            std::sort(leavingRoots.begin(), leavingRoots.end());
            auto leavingRoot = [&](SceneObject* o) {
                return std::binary_search(leavingRoots.begin(), leavingRoots.end(), o);
            };
            std::erase_if(roots_, leavingRoot);
            std::erase_if(activeRoots_, leavingRoot);
        }
        // Memory goes only after the last OnDestroy of the batch, so those hooks can still reach
        // the other objects that are leaving.
        for (SceneObject* o : leaving) Free(*o);
        // Swapped back only when empty, as new entries from hooks would be lost otherwise.
        if (destroyQueue_.empty()) {
            batch.clear();
            destroyQueue_.swap(batch);  // keeps its room for the next sweep
        }
    }
    leaving_.clear();
    sweeping_ = false;
    CompactLists();
}

void Scene::CompactLists() {
    physicsStep_.Compact();
    frame_.Compact();
    pendingStart_.Compact();
    sequenceOwners_.Compact();
    callOwners_.Compact();
}

// Removes a subtree at once without OnDisable or OnDestroy. The reference passed in is dangling on
// return.
void Scene::DiscardNow(SceneObject& object) {
    std::vector<SceneObject*> leaving;
    PostOrder(object, leaving);
    for (SceneObject* o : leaving) {
        o->leaving_ = true;
        Unlink(*o);
    }
    if (SceneObject* parent = object.Parent())
        parent->GetTransform().DropChildren([](Transform& t) { return t.Object().leaving_; });
    else {
        std::erase(roots_, &object);
        std::erase(activeRoots_, &object);
    }
    for (SceneObject* o : leaving) Free(*o);
}

// Takes the object out of every list of the scene; its own size, not the scene's.
void Scene::Unlink(SceneObject& object) {
    for (auto& c : object.components_) {
        Leave(*c);
        for (Sequence::Handle& h : c->sequences_)
            if (h) h.destroy();
        c->sequences_.clear();
        c->calls_.clear();
    }
    if (object.delayedSlot_ >= 0) {
        // Nulled in place so the positions stored in other objects stay right; MarkDueDestructions
        // closes the gap.
        delayedDestroys_[object.delayedSlot_] = nullptr;
        object.delayedSlot_ = -1;
    }
}

void Scene::Free(SceneObject& object) {
    Slot& slot = slots_[object.slot_];
    // Raised before the object dies, so references to it already resolve to null while its
    // destructor runs.
    ++slot.generation;
    freeSlots_.push_back(object.slot_);
    object.GetTransform().DetachFromTree();
    // Moved out of the slot first, so the destructor runs at the end of this scope with the slot
    // already empty.
    std::unique_ptr<SceneObject> dying = std::move(slot.object);
}

// Whether it was a root is read before SetParent changes the answer. A new root goes to the end of
// the order. Activity is then worked out again under the new parent, which may fire enable or
// disable hooks.
void Scene::Reparent(SceneObject& object, SceneObject* parent, bool keepWorld) {
    bool wasRoot = object.Parent() == nullptr;
    object.GetTransform().SetParent(parent ? &parent->GetTransform() : nullptr, keepWorld);
    if (wasRoot && parent) std::erase(roots_, &object);
    if (!wasRoot && !parent) roots_.push_back(&object);
    activeRootsStale_ = true;
    OnActiveChanged(object);
}

void Scene::RemoveSystem(FrameSystem* system) { std::erase(systems_, system); }

// Only notes the request; the switch comes at the end of the frame, and a later request before
// then replaces this one.
bool Scene::LoadScene(const std::string& name) {
    if (build_.SceneIndex(name) < 0) {
        services_.log->Write("Scene \"" + name + "\" is not in the build");
        return false;
    }
    requestedScene_ = name;
    return true;
}

bool Scene::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(build_.scenes.size())) {
        services_.log->Write("No scene at build index " + std::to_string(buildIndex));
        return false;
    }
    requestedScene_ = build_.scenes[buildIndex];
    return true;
}

// Gives null for a scene outside the build. Only the latest load is advanced, as a new call
// replaces the one held here.
std::shared_ptr<AsyncSceneLoad> Scene::LoadSceneAsync(const std::string& name) {
    if (build_.SceneIndex(name) < 0) {
        services_.log->Write("Scene \"" + name + "\" is not in the build");
        return nullptr;
    }
    asyncLoad_ = std::make_shared<AsyncSceneLoad>();
    asyncLoad_->sceneName = name;
    return asyncLoad_;
}

void Scene::AdvanceAsyncLoad() {
    if (!asyncLoad_) return;
    AsyncSceneLoad& load = *asyncLoad_;
    // Reading and checking the file is spread over frames; the switch itself
    // happens at the end of a frame once activation is allowed.
    if (load.stage == 0) {
        std::string error;
        if (!source_ || !source_->Prepare(load.sceneName, error)) {
            // The player goes back to a fresh copy of the scene they came from.
            services_.log->Write(error);
            // Set before the reset, which may release the object that load refers to.
            load.isDone = true;
            asyncLoad_.reset();
            requestedScene_ = activeName_;
            return;
        }
        // One stage per frame: the first ends at 0.5, the second at 0.9, and if activation is
        // allowed by then that same frame requests the switch and enters stage 3.
        load.stage = 1;
        load.progress = 0.5f;
    } else if (load.stage == 1) {
        load.stage = 2;
        load.progress = 0.9f;
    }
    // Ready and allowed: the switch happens at the end of this very frame, so the
    // scene being left runs no further frame (a paused level stays paused).
    if (load.stage == 2 && load.allowSceneActivation) {
        requestedScene_ = load.sceneName;
        load.stage = 3;
    }
}

void Scene::ChangeSceneIfRequested() {
    if (requestedScene_.empty()) return;
    std::string name = std::move(requestedScene_);
    // A moved-from string has no guaranteed content. Clearing it before loading also lets a
    // request made by a hook during the load survive to the next frame.
    requestedScene_.clear();
    bool loadingInBackground = asyncLoad_ && asyncLoad_->stage == 3;
    std::string error = LoadSceneNow(name);
    if (loadingInBackground) {
        asyncLoad_->progress = 1;
        asyncLoad_->isDone = true;
        asyncLoad_.reset();
    }
    if (error.empty()) return;
    // A scene that fails to load never leaves the player on a screen with no way
    // out: the scene they came from is made again, or the game ends with the error.
    services_.log->Write(error);
    // An empty string means success, so this returns once the previous scene is back. If that
    // fails too, or no scene was active, the first error becomes the fatal one.
    if (!activeName_.empty() && LoadSceneNow(activeName_).empty()) return;
    fatalError_ = error;
    Quit();
}

// Makes the new scene before touching the old one, so a failure returns its error with the current
// objects still in place.
std::string Scene::LoadSceneNow(const std::string& name) {
    if (!source_) return "no scene source";
    std::vector<SceneObject*> made;
    std::string error = source_->MakeScene(name, made);
    if (!error.empty()) return error;
    // The old scene goes (its destruction hooks run), then the new one wakes.
    std::vector<SceneObject*> isNew(made);
    // This copy is sorted for lookup; made keeps its own order, which is the order of waking.
    std::sort(isNew.begin(), isNew.end());
    for (SceneObject* root : std::vector<SceneObject*>(roots_))
        if (!root->keepAcrossScenes_ && !std::binary_search(isNew.begin(), isNew.end(), root)) Destroy(*root);
    // Swept right away, so OnDestroy of the old scene runs before the loop below wakes the new
    // one.
    Sweep();
    // Name and index are set before waking, so the first hooks of the new scene already see it as
    // the active one.
    activeName_ = name;
    activeIndex_ = build_.SceneIndex(name);
    for (SceneObject* root : made) Awake(*root);
    return "";
}

}  // namespace platform
