#include "platform/core/Scene.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Declaration.h"
#include "platform/core/Log.h"
#include "platform/data/BuildSettings.h"
#include "platform/data/SceneLoader.h"

namespace platform {

namespace {
constexpr double kTimeEpsilon = 1e-6;

// Scenes alive in this process, by serial; usually one, two in some tests.
std::vector<std::pair<std::uint32_t, Scene*>>& LiveScenes() {
    static std::vector<std::pair<std::uint32_t, Scene*>> scenes;
    return scenes;
}
std::uint32_t NextSerial() {
    static std::uint32_t serial = 0;
    return ++serial;
}
}  // namespace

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
    : services_(services), build_(build), serial_(NextSerial()), loader_(std::make_unique<SceneLoader>(*this)) {
    time_.fixedDeltaTime = build.fixedDeltaTime;
    LiveScenes().emplace_back(serial_, this);
}

Scene::~Scene() {
    std::erase_if(LiveScenes(), [this](const auto& entry) { return entry.second == this; });
    for (auto& s : sequences_)
        if (s.handle) s.handle.destroy();
    sequences_.clear();
    // Objects go without hooks: the run is over.
    for (auto& slot : slots_) slot.object.reset();
}

SceneObject* Scene::Resolve(std::uint32_t index, std::uint32_t generation) const {
    if (index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[index];
    return slot.generation == generation ? slot.object.get() : nullptr;
}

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
    } else {
        roots_.push_back(&object);
    }
    return object;
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    SceneObject& object = CreateDetached(std::move(name), parent);
    Awake(object);
    return object;
}

Component& Scene::AddComponent(SceneObject& object, const ComponentType& type) {
    std::unique_ptr<Component> made = type.create();
    Component& c = *made;
    c.object_ = &object;
    c.type_ = &type;
    object.components_.push_back(std::move(made));
    components_.push_back(&c);
    if (object.awake_ && object.ActiveInHierarchy()) {
        c.created_ = true;
        c.OnCreate();
        if (c.enabled) Enable(c);
    }
    return c;
}

void Scene::Awake(SceneObject& object) {
    if (object.destroyed_ || !object.ActiveInHierarchy()) return;
    AwakeOne(object);
    for (SceneObject* child : object.Children()) Awake(*child);
}

void Scene::AwakeOne(SceneObject& object) {
    if (object.awake_) return;
    object.awake_ = true;
    // Copy: a creation hook may add components.
    std::vector<Component*> list;
    for (auto& c : object.components_) list.push_back(c.get());
    for (Component* c : list)
        if (!c->created_) {
            c->created_ = true;
            c->OnCreate();
        }
    for (Component* c : list)
        if (c->enabled && object.ActiveInHierarchy()) Enable(*c);
}

void Scene::Enable(Component& c) {
    if (c.enabledNotified_) return;
    c.enabledNotified_ = true;
    c.OnEnable();
    if (!c.started_) pendingStart_.push_back(&c);
}

void Scene::Disable(Component& c) {
    if (!c.enabledNotified_) return;
    c.enabledNotified_ = false;
    c.OnDisable();
}

void Scene::NotifyEnabledChanged(Component& c) {
    SceneObject& o = c.Object();
    if (!o.awake_ || !o.ActiveInHierarchy() || o.destroyed_) return;
    if (c.enabled)
        Enable(c);
    else
        Disable(c);
}

void Scene::OnActiveChanged(SceneObject& object) {
    bool parentActive = object.Parent() ? object.Parent()->ActiveInHierarchy() : true;
    ApplyActive(object, parentActive);
}

void Scene::ApplyActive(SceneObject& object, bool parentActive) {
    // Settle the whole subtree first, so hooks see a consistent hierarchy.
    std::vector<SceneObject*> changed;
    std::function<void(SceneObject&, bool)> settle = [&](SceneObject& o, bool parentOn) {
        bool now = parentOn && o.activeSelf_;
        if (now != o.activeInHierarchy_) changed.push_back(&o);
        o.activeInHierarchy_ = now;
        for (SceneObject* child : o.Children()) settle(*child, now);
    };
    settle(object, parentActive);
    for (SceneObject* o : changed) {
        if (o->destroyed_) continue;
        if (o->activeInHierarchy_) {
            if (!o->awake_) {
                AwakeOne(*o);
                continue;
            }
            for (auto& c : o->components_)
                if (c->enabled) Enable(*c);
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
    if (!tmpl.tmpl) return nullptr;
    return loader_->Instantiate(*tmpl.tmpl, position, parent);
}

SceneObject* Scene::Clone(const std::string& templateName, Vec2 position) {
    std::string error;
    const ObjectTemplate* t = loader_->FindTemplate(templateName, error);
    if (!t) {
        services_.log->Write(error);
        return nullptr;
    }
    return loader_->Instantiate(*t, position, nullptr);
}

void Scene::Destroy(SceneObject& object, float delaySeconds) {
    if (object.destroyed_) return;
    if (delaySeconds > 0) {
        delayedDestroys_.push_back({object.Ref(), time_.time + delaySeconds});
        return;
    }
    object.destroyed_ = true;
    destroyQueue_.push_back(&object);
}

void Scene::KeepAcrossScenes(SceneObject& object) {
    SceneObject* root = &object;
    while (root->Parent()) root = root->Parent();
    root->keepAcrossScenes_ = true;
}

SceneObject* Scene::FindWithTag(const std::string& tag) const {
    SceneObject* found = nullptr;
    ForEachObject([&](SceneObject& o) {
        if (!found && o.ActiveInHierarchy() && !o.destroyed_ && o.tag == tag) found = &o;
    });
    return found;
}

std::vector<SceneObject*> Scene::FindAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    ForEachObject([&](SceneObject& o) {
        if (o.ActiveInHierarchy() && !o.destroyed_ && o.tag == tag) out.push_back(&o);
    });
    return out;
}

SceneObject* Scene::Find(const std::string& name) const {
    SceneObject* found = nullptr;
    ForEachObject([&](SceneObject& o) {
        if (!found && o.ActiveInHierarchy() && !o.destroyed_ && o.name == name) found = &o;
    });
    return found;
}

namespace {
// "Name" or "Name[k]" (the k-th of the siblings so named, from 0).
SceneObject* PickNamed(const std::vector<SceneObject*>& candidates, std::string_view segment) {
    std::string_view name = segment;
    size_t wanted = 0;
    if (!segment.empty() && segment.back() == ']') {
        size_t open = segment.rfind('[');
        if (open != std::string_view::npos) {
            std::string_view digits = segment.substr(open + 1, segment.size() - open - 2);
            if (!digits.empty() && std::all_of(digits.begin(), digits.end(), ::isdigit)) {
                name = segment.substr(0, open);
                wanted = std::stoul(std::string(digits));
            }
        }
    }
    size_t seen = 0;
    for (SceneObject* o : candidates)
        if (o->name == name && seen++ == wanted) return o;
    return nullptr;
}
}  // namespace

SceneObject* Scene::FindPath(std::string_view path) const { return FindPathAmong(roots_, path); }

namespace {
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

SceneObject* Scene::FindPathBelow(SceneObject& base, std::string_view path) {
    if (path == ".") return &base;
    return WalkPath(&base, {}, path);
}

void Scene::ForEachObject(const std::function<void(SceneObject&)>& visit) const {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        visit(o);
        for (Transform* child : o.GetTransform().Children()) walk(child->Object());
    };
    for (SceneObject* root : std::vector<SceneObject*>(roots_)) walk(*root);
}

void Scene::StartSequence(Component& owner, Sequence sequence) {
    Sequence::Handle h = sequence.Release();
    if (!h) return;
    if (!owner.Object().ActiveInHierarchy() || owner.Object().IsDestroyed()) {
        h.destroy();  // a switched-off object runs no sequences
        return;
    }
    sequences_.push_back({&owner, h});
    const auto* outer = running_;
    running_ = &h.promise();
    h.resume();
    running_ = outer;
    // One that ended before its first wait (or stopped itself) goes at once.
    SequenceEntry* entry = FindSequence(h);
    if (h.done() || !entry || !entry->owner) {
        std::erase_if(sequences_, [h](const SequenceEntry& s) { return s.handle == h; });
        h.destroy();
    }
}

Scene::SequenceEntry* Scene::FindSequence(Sequence::Handle h) {
    for (auto& s : sequences_)
        if (s.handle == h) return &s;
    return nullptr;
}

void Scene::StopSequences(Component& owner) {
    for (auto& s : sequences_) {
        if (s.owner != &owner || !s.handle) continue;
        // A sequence that stops itself is destroyed once it has suspended.
        if (&s.handle.promise() == running_) {
            s.owner = nullptr;
            continue;
        }
        s.handle.destroy();
        s.handle = {};
    }
}

void Scene::RunSequences(bool endOfFrame) {
    size_t count = sequences_.size();
    for (size_t i = 0; i < count; ++i) {
        SequenceEntry entry = sequences_[i];
        if (!entry.handle || !entry.owner || entry.handle.done()) continue;
        auto& p = entry.handle.promise();
        bool due = false;
        switch (p.wait) {
            case WaitKind::EndOfFrame: due = endOfFrame; break;
            case WaitKind::GameSeconds:
                due = !endOfFrame && time_.frameCount > p.frame && time_.time + kTimeEpsilon >= p.until;
                break;
            case WaitKind::RealSeconds:
                due = !endOfFrame && time_.frameCount > p.frame &&
                      time_.unscaledTime + kTimeEpsilon >= p.until;
                break;
            case WaitKind::Frames: due = !endOfFrame && time_.frameCount >= p.frame + p.frames; break;
            case WaitKind::None: due = !endOfFrame; break;
        }
        if (!due) continue;
        p.wait = WaitKind::None;
        running_ = &p;
        entry.handle.resume();
        running_ = nullptr;
    }
    // Drop finished and stopped sequences.
    for (auto& s : sequences_) {
        if (s.handle && (s.handle.done() || !s.owner)) {
            s.handle.destroy();
            s.handle = {};
        }
    }
    std::erase_if(sequences_, [](const SequenceEntry& s) { return !s.handle; });
}

void Scene::CallLater(Component& owner, std::string_view operation, float gameSeconds) {
    calls_.push_back({&owner, std::string(operation), time_.time + gameSeconds});
}

void Scene::CancelCalls(Component& owner) {
    for (auto& c : calls_)
        if (c.owner == &owner) c.owner = nullptr;
}

void Scene::RunDelayedCalls() {
    size_t count = calls_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!calls_[i].owner || time_.time + kTimeEpsilon < calls_[i].until) continue;
        Component* owner = calls_[i].owner;
        std::string operation = std::move(calls_[i].operation);
        calls_[i].owner = nullptr;
        owner->Invoke(operation);
    }
    std::erase_if(calls_, [](const DelayedCall& c) { return !c.owner; });
}

void Scene::StartPending() {
    while (!pendingStart_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStart_);
        for (Component* c : batch) {
            if (!c || c->started_ || !c->IsActiveAndEnabled() || c->Object().destroyed_) continue;
            c->started_ = true;
            c->OnStart();
        }
    }
}

void Scene::RunFrame(float realSeconds) {
    time_.unscaledDeltaTime = realSeconds;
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
    while (time_.timeScale > 0 && accumulator_ + kTimeEpsilon >= step) {
        if (stepsLastFrame_ == kMaxStepsPerFrame) {
            accumulator_ = 0;
            break;
        }
        accumulator_ -= step;
        ++stepsLastFrame_;
        time_.inPhysicsStep = true;
        time_.deltaTime = step;
        StartPending();
        size_t count = components_.size();
        for (size_t i = 0; i < count; ++i) {
            Component* c = components_[i];
            if (c && c->started_ && c->IsActiveAndEnabled() && !c->Object().destroyed_) c->OnPhysicsStep();
        }
        for (FrameSystem* s : systems_) s->PhysicsStep(step);
        time_.inPhysicsStep = false;
        time_.deltaTime = frameDelta;
    }
    if (accumulator_ < 0) accumulator_ = 0;

    StartPending();
    size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && c->IsActiveAndEnabled() && !c->Object().destroyed_) c->OnFrame();
    }

    RunSequences(false);
    RunDelayedCalls();

    for (FrameSystem* s : systems_) s->Render();

    RunSequences(true);
    for (FrameSystem* s : systems_) s->EndOfFrame();
    for (auto& d : delayedDestroys_) {
        SceneObject* o = d.object.Get();
        if (o && time_.time + kTimeEpsilon >= d.until) {
            Destroy(*o);
            d.object.Reset();
        }
    }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });
    DestroyQueued();
    ChangeSceneIfRequested();
}

void Scene::DestroyQueued() {
    while (!destroyQueue_.empty()) {
        std::vector<SceneObject*> batch;
        batch.swap(destroyQueue_);
        for (SceneObject* o : batch) DestroyNow(*o);
    }
    std::erase(components_, nullptr);
}

void Scene::DestroyNow(SceneObject& object) {
    object.destroyed_ = true;
    for (SceneObject* child : object.Children()) DestroyNow(*child);
    for (auto& c : object.components_) {
        StopSequences(*c);
        CancelCalls(*c);
        Disable(*c);
    }
    for (auto& c : object.components_)
        if (c->created_) c->OnDestroy();
    Unlink(object);
}

void Scene::DiscardNow(SceneObject& object) {
    for (SceneObject* child : object.Children()) DiscardNow(*child);
    Unlink(object);
    std::erase(components_, nullptr);
}

void Scene::Unlink(SceneObject& object) {
    for (auto& c : object.components_) {
        std::replace(components_.begin(), components_.end(), c.get(), static_cast<Component*>(nullptr));
        std::replace(pendingStart_.begin(), pendingStart_.end(), c.get(), static_cast<Component*>(nullptr));
        for (auto& s : sequences_)
            if (s.owner == c.get()) s.owner = nullptr;
        for (auto& call : calls_)
            if (call.owner == c.get()) call.owner = nullptr;
    }
    for (auto& s : sequences_)
        if (s.handle && !s.owner && &s.handle.promise() != running_) {
            s.handle.destroy();
            s.handle = {};
        }
    std::erase_if(sequences_, [](const SequenceEntry& s) { return !s.handle; });
    object.GetTransform().SetParent(nullptr);
    std::erase(roots_, &object);
    std::erase(destroyQueue_, &object);
    Slot& slot = slots_[object.slot_];
    ++slot.generation;
    freeSlots_.push_back(object.slot_);
    std::unique_ptr<SceneObject> dying = std::move(slot.object);
}

void Scene::Reparent(SceneObject& object, SceneObject* parent, bool keepWorld) {
    bool wasRoot = object.Parent() == nullptr;
    object.GetTransform().SetParent(parent ? &parent->GetTransform() : nullptr, keepWorld);
    if (wasRoot && parent) std::erase(roots_, &object);
    if (!wasRoot && !parent) roots_.push_back(&object);
    OnActiveChanged(object);
}

void Scene::RemoveSystem(FrameSystem* system) { std::erase(systems_, system); }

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
        if (!loader_->Prepare(load.sceneName, error)) {
            services_.log->Write(error);
            load.isDone = true;
            asyncLoad_.reset();
            return;
        }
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
    requestedScene_.clear();
    std::string error = LoadSceneNow(name);
    if (!error.empty()) services_.log->Write(error);
    if (asyncLoad_ && asyncLoad_->stage == 3) {
        asyncLoad_->progress = 1;
        asyncLoad_->isDone = true;
        asyncLoad_.reset();
    }
}

std::string Scene::LoadSceneNow(const std::string& name) {
    std::vector<SceneObject*> made;
    std::string error = loader_->MakeScene(name, made);
    if (!error.empty()) return error;
    // The old scene goes (its destruction hooks run), then the new one wakes.
    std::vector<SceneObject*> old;
    for (SceneObject* root : roots_)
        if (!root->keepAcrossScenes_ && std::find(made.begin(), made.end(), root) == made.end())
            old.push_back(root);
    for (SceneObject* o : old) DestroyNow(*o);
    std::erase(components_, nullptr);
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });
    activeName_ = name;
    activeIndex_ = build_.SceneIndex(name);
    for (SceneObject* root : made) Awake(*root);
    return "";
}

}  // namespace platform
