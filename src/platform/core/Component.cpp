/*
 * Gives components their way to the scene's services, runs their declared operations by name, and
 * keeps the registry of component types. Invoke and StartSequence look the operation up in the
 * component's type, call it at once and hand any sequence it returns to the scene's scheduler,
 * while CallLater passes on just the name and the delay. The services and the scheduler are
 * reached through the object's scene, so a component must be attached to an object before it uses
 * them.
 */
#include "platform/core/Component.h"

#include <cassert>

#include "platform/core/Declaration.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace platform {

Component::~Component() {
    static_assert(kSceneLists == ComponentList::kCount,
                  "a component keeps one slot for each of the scene's lists");
}

Component::Extras& Component::Extra() {
    if (!extras_) extras_ = std::make_unique<Extras>();
    return *extras_;
}

const std::string& Component::NoLabel() {
    // Label hands out a reference, so the empty text has to outlive the call.
    static const std::string none;
    return none;
}

const platform::Time& Component::Time() const {
    return Scene().GetTime();
}
platform::Log& Component::Log() const {
    return *Scene().GetServices().log;
}
platform::Random& Component::Random() const {
    return *Scene().GetServices().random;
}
platform::SettingsStore& Component::Store() const {
    return *Scene().GetServices().store;
}
platform::Input& Component::Input() const {
    return *Scene().GetServices().input;
}
platform::Mixer& Component::Audio() const {
    return *Scene().GetServices().audio;
}
platform::Renderer& Component::Renderer() const {
    return *Scene().GetServices().renderer;
}
platform::PhysicsSystem& Component::Physics() const {
    return *Scene().GetServices().physics;
}
platform::UiSystem& Component::Ui() const {
    return *Scene().GetServices().ui;
}

const std::string& Component::TypeName() const {
    return type_->name;
}

void Component::SetEnabled(bool on) {
    // Setting the same value again sends no notice. On a real change the flag is set first, so
    // hooks run by the notice already read the new state from Enabled.
    if (enabled_ == on) return;
    enabled_ = on;
    SceneInternals::Lifecycle(Scene()).NotifyEnabledChanged(*this);
}

void Component::StartSequence(Sequence sequence) {
    SceneInternals::Scheduler(Scene()).StartSequence(*this, std::move(sequence));
}

bool Component::StartSequence(std::string_view operation) {
    const OperationInfo* op = type_->FindOperation(operation);
    if (!op) {
        Log().Write(TypeName() + " has no operation " + std::string(operation));
        return false;
    }
    std::optional<Sequence> s = op->call(*this, {});
    if (s) StartSequence(std::move(*s));
    // True means that the operation was found and called, even when it gave no sequence to start.
    return true;
}

void Component::StopAllSequences() {
    SceneInternals::Scheduler(Scene()).StopSequences(*this);
}

bool Component::Invoke(std::string_view operation, const OperationArg& arg) {
    const OperationInfo* op = type_->FindOperation(operation);
    if (!op) {
        Log().Write(TypeName() + " has no operation " + std::string(operation));
        return false;
    }
    std::optional<Sequence> s = op->call(*this, arg);
    if (s) StartSequence(std::move(*s));
    return true;
}

void Component::CallLater(std::string_view operation, float gameSeconds) {
    SceneInternals::Scheduler(Scene()).CallLater(*this, operation, gameSeconds);
}

void Component::CancelCalls() {
    SceneInternals::Scheduler(Scene()).CancelCalls(*this);
}

Wait Component::WaitGameSeconds(float seconds) const {
    const auto& t = Time();
    // The wait holds a moment, not a length: 0.5 asked for at game time 10 gives 10.5.
    return {WaitKind::GameSeconds, t.time + seconds, t.frameCount, 0};
}
Wait Component::WaitRealSeconds(float seconds) const {
    const auto& t = Time();
    return {WaitKind::RealSeconds, t.unscaledTime + seconds, t.frameCount, 0};
}
Wait Component::WaitFrames(int frames) const {
    // Asking for 0 or fewer frames waits as for 1.
    return {WaitKind::Frames, 0, Time().frameCount, frames < 1 ? 1 : frames};
}
Wait Component::WaitEndOfFrame() const {
    return {WaitKind::EndOfFrame, 0, Time().frameCount, 0};
}

const FieldInfo* ComponentType::FindField(std::string_view field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const OperationInfo* ComponentType::FindOperation(std::string_view operation) const {
    for (const auto& o : operations)
        if (o.name == operation) return &o;
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Instance() {
    // Built on first use, so it is ready for a caller in another file's static initialisation,
    // whatever order those run in.
    static ComponentRegistry registry;
    return registry;
}

ComponentType& ComponentRegistry::Add(std::string name) {
    // Find returns the first match, so it would never reach a second type of the same name.
    assert(!Find(name) && "component type registered twice");
    types_.push_back(std::make_unique<ComponentType>());
    types_.back()->name = std::move(name);
    // Each type has its own allocation, so this reference stays good when types_ grows.
    return *types_.back();
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const ComponentType* ComponentRegistry::FindByCppName(std::string_view cppName) const {
    for (const auto& t : types_)
        if (t->cppName == cppName) return t.get();
    return nullptr;
}

void ComponentRegistry::ResetShared() const {
    for (const auto& t : types_)
        for (const auto& f : t->fields) f.reset();
}

std::vector<const ComponentType*> ComponentRegistry::All() const {
    std::vector<const ComponentType*> out;
    for (const auto& t : types_) out.push_back(t.get());
    return out;
}

bool Component::IsA(const void* kind, bool (*test)(const Component&)) const {
    // Without a type there is nowhere to keep the answer, so the test runs on each call.
    if (!type_) return test(*this);
    for (const auto& [k, yes] : type_->kinds)
        if (k == kind) return yes;
    bool yes = test(*this);
    // A no is kept as well as a yes, so the dynamic_cast in IsComponentOf is not repeated for this
    // type and class. This relies on components that share a type being of the same C++ class.
    type_->kinds.emplace_back(kind, yes);
    return yes;
}

}  // namespace platform
