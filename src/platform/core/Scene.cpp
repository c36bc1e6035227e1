/*
 * Builds a scene on its parts and drives one frame through them in a fixed order. Each living
 * scene is entered in a process-wide list under a serial, which is how object references find it
 * again. Creating, cloning, destroying and reparenting mostly forward to the object store,
 * lifecycle, scheduler or scene source. RunFrame advances the clock, runs the physics steps that
 * are due, then ticks, sequences, rendering and removals, and switches scenes last.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <cassert>

#include "platform/core/BuildSettings.h"
#include "platform/core/Declaration.h"
#include "platform/core/Log.h"
#include "platform/core/SceneSource.h"

namespace platform {

namespace {
constexpr int kMaxStepsPerFrame = 10;  // catch-up cap, so a hitch cannot spiral

// Scenes alive in this process, by serial; usually one, two in some tests.
std::vector<std::pair<std::uint32_t, Scene*>>& LiveScenes() {
    static std::vector<std::pair<std::uint32_t, Scene*>> scenes;
    return scenes;
}
std::uint32_t NextSerial() {
    // The first serial is 1, because a reference with serial 0 is empty.
    static std::uint32_t serial = 0;
    return ++serial;
}
}  // namespace

Scene* SceneInternals::FromSerial(std::uint32_t serial) {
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
    // The scene leaves the list before its objects are freed, so a reference read while they go
    // finds no scene instead of a half-cleared store.
    std::erase_if(LiveScenes(), [this](const auto& entry) { return entry.second == this; });
    objects_.Clear();
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    SceneObject& object = objects_.CreateDetached(std::move(name), parent);
    lifecycle_.Awake(object);
    return object;
}

SceneObject* Scene::Clone(const TemplateRef& tmpl, Vec2 position, SceneObject* parent) {
    SceneSource* source = switcher_.Source();
    if (!tmpl.tmpl || !source) return nullptr;
    return source->Instantiate(*tmpl.tmpl, position, parent);
}

SceneObject* Scene::Clone(const std::string& templateName, Vec2 position) {
    SceneSource* source = switcher_.Source();
    if (!source) return nullptr;
    std::string error;
    const ObjectTemplate* t = source->FindTemplate(templateName, error);
    if (!t) {
        services_.log->Write(error);
        return nullptr;
    }
    return source->Instantiate(*t, position, nullptr);
}

void Scene::Destroy(SceneObject& object, float delaySeconds) {
    // An object already marked stays as it is, and parts of a template's prototype are never
    // destroyed this way.
    if (object.IsDestroyed() || object.prototype_) return;
    if (delaySeconds > 0)
        scheduler_.DestroyLater(object, delaySeconds);
    else
        lifecycle_.Destroy(object);
}

void Scene::KeepAcrossScenes(SceneObject& object) {
    // The mark goes on the root because a scene switch looks only at roots when it decides what
    // stays.
    SceneObject* root = &object;
    while (root->Parent()) root = root->Parent();
    root->keepAcrossScenes_ = true;
}

void Scene::Reparent(SceneObject& object, SceneObject* parent, bool keepWorld) {
    // Must be read before SetParent, which changes the answer.
    bool wasRoot = object.Parent() == nullptr;
    object.GetTransform().SetParent(parent ? &parent->GetTransform() : nullptr, keepWorld);
    objects_.Reparented(object, wasRoot);
    lifecycle_.OnActiveChanged(object);
}

void Scene::RemoveSystem(FrameSystem* system) {
    std::erase(systems_, system);
}

void Scene::RunFrame(float realSeconds) {
    time_.unscaledDeltaTime = realSeconds;
    time_.deltaTime = realSeconds * time_.timeScale;
    time_.unscaledTime += realSeconds;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    // Comes first so that a load that becomes ready here is switched to by the last call of this
    // same frame.
    switcher_.AdvanceAsyncLoad();
    lifecycle_.StartPending();

    // Physics steps: whole steps of the accumulated game time.
    stepsLastFrame_ = 0;
    accumulator_ += time_.deltaTime;
    const float step = time_.fixedDeltaTime;
    float frameDelta = time_.deltaTime;
    // The scale is tested before each step, so a step that pauses the game stops the rest. With a
    // step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over.
    while (time_.timeScale > 0 && accumulator_ + kTimeEpsilon >= step) {
        if (stepsLastFrame_ == kMaxStepsPerFrame) {
            // Drops the backlog: at a step of 0.02, a one-second hitch runs ten steps and forgets
            // the other 0.8 seconds.
            accumulator_ = 0;
            break;
        }
        accumulator_ -= step;
        ++stepsLastFrame_;
        time_.inPhysicsStep = true;
        // Hooks run within a step read the step's length as deltaTime; the frame's own value is
        // put back after it.
        time_.deltaTime = step;
        lifecycle_.StartPending();
        lifecycle_.RunPhysicsStep();
        for (FrameSystem* s : systems_) s->PhysicsStep(step);
        time_.fixedTime += step;
        time_.inPhysicsStep = false;
        time_.deltaTime = frameDelta;
    }
    // The epsilon lets a step run slightly early, which can leave a tiny negative remainder.
    if (accumulator_ < 0) accumulator_ = 0;

    lifecycle_.StartPending();
    lifecycle_.RunFrame();

    scheduler_.RunSequences(false);
    scheduler_.RunDelayedCalls();

    for (FrameSystem* s : systems_) s->Render();

    scheduler_.RunSequences(true);
    for (FrameSystem* s : systems_) s->EndOfFrame();
    // Timed destructions are marked before the sweep, so they go in the frame they fall due.
    for (SceneObject* due : scheduler_.TakeDueDestructions()) lifecycle_.Destroy(*due);
    lifecycle_.Sweep();
    switcher_.ChangeSceneIfRequested();
}

}  // namespace platform
