/*
 * Runs one AnimatorState from the component callbacks and carries its results to sibling
 * components. OnCreate builds the state, OnStart binds each event operation to a component and
 * shows the first frame, and OnFrame advances time, which sends events through OnEvent, before the
 * current sprite goes to the renderer. Without a controller state_ stays null, and the parameter
 * calls then do nothing or return defaults.
 */
#include "platform/animation/Animator.h"

#include <algorithm>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/SpriteRenderer.h"

namespace platform {

Animator::~Animator() = default;

void Animator::OnCreate() {
    if (!controller) return;
    state_ = std::make_unique<AnimatorState>(controller.controller->graph);
    // Built once and passed to each Update, so no std::function is constructed per frame. It
    // captures this, so the animator must stay at its address.
    onEvent_ = [this](std::string_view operation) { OnEvent(operation); };
    // The name is copied into a member so that CurrentStateName has a string to refer to even
    // without a state, and Declare can expose it by member pointer.
    namedState_ = state_->CurrentStateIndex();
    stateName_ = state_->CurrentStateName();
}

void Animator::OnStart() {
    sprite_ = GetComponent<SpriteRenderer>();
    if (!state_) return;
    const AnimationGraph& graph = state_->Graph();
    for (const AnimationGraph::State& s : graph.States())
        for (const AnimationGraph::Event& e : s.events) {
            // Events that share an operation share one target, so each operation is searched for,
            // and reported if missing, once.
            if (std::any_of(targets_.begin(), targets_.end(),
                            [&](const EventTarget& t) { return t.operation == e.operation; }))
                continue;
            EventTarget target{e.operation};
            for (const auto& c : Object().Components())
                if (const OperationInfo* op = c->Type().FindOperation(e.operation)) {
                    target.component = c.get();
                    target.op = op;
                    break;
                }
            if (!target.component)
                Log().Error("Animator " + Object().Path() + ": the graph \"" + controller.name +
                            "\" sends \"" + e.operation +
                            "\", which no component of this object declares");
            // A target without a component is stored too: it stops later events with the same
            // operation from being logged again, and OnEvent drops it quietly.
            targets_.push_back(std::move(target));
        }
    ShowFrame();
}

void Animator::OnFrame() {
    if (!state_) return;
    state_->Update(Time().deltaTime, onEvent_);
    // Comparing indices limits the string copy to updates that changed the state; a transition to
    // the same state leaves the name as it is.
    if (state_->CurrentStateIndex() != namedState_) {
        namedState_ = state_->CurrentStateIndex();
        stateName_ = state_->CurrentStateName();
    }
    // Comes after Update, so a state entered in this frame is shown in this frame.
    ShowFrame();
}

void Animator::OnEvent(std::string_view operation) {
    for (const EventTarget& t : targets_) {
        if (t.operation != operation) continue;
        if (!t.component) return;
        std::optional<Sequence> sequence = t.op->call(*t.component, {});
        // An operation may return a sequence to run over time; it is started on the component that
        // declared the operation, not on the animator.
        if (sequence) t.component->StartSequence(std::move(*sequence));
        return;
    }
}

void Animator::ShowFrame() {
    if (!sprite_ || !state_) return;
    int s = state_->CurrentStateIndex(), f = state_->CurrentFrame();
    // Nothing is written while the frame stays the same, so a sprite that other code puts on the
    // renderer remains until the animation reaches another frame.
    if (s == shownState_ && f == shownFrame_) return;
    shownState_ = s;
    shownFrame_ = f;
    // frameSprites was filled in the graph's own order, so the state and frame indices apply to it
    // directly.
    sprite_->sprite.sprite = controller.controller->frameSprites[s][f];
    sprite_->sprite.name = state_->CurrentFrameName();
}

void Animator::Unknown(std::string_view parameter, const char* type, bool known) {
    if (known || !state_) return;
    // The type is part of the key: "bool speed" and "int speed" are two mistakes and are logged
    // once each.
    std::string key = std::string(type) + " " + std::string(parameter);
    if (std::find(reportedParameters_.begin(), reportedParameters_.end(), key) !=
        reportedParameters_.end())
        return;
    reportedParameters_.push_back(key);
    Log().Error("Animator " + Object().Path() + ": the graph \"" + controller.name + "\" has no " +
                type + " parameter \"" + std::string(parameter) + "\"");
}

ParameterId Animator::ParameterIndex(std::string_view name) const {
    return state_ ? state_->ParameterIndex(name) : ParameterId{};
}

void Animator::SetBool(std::string_view name, bool value) {
    // The setter runs while the arguments are evaluated; its result tells Unknown whether the
    // graph has such a parameter.
    if (state_) Unknown(name, "bool", state_->SetBool(name, value));
}
void Animator::SetTrigger(std::string_view name) {
    if (state_) Unknown(name, "trigger", state_->SetTrigger(name));
}
void Animator::ResetTrigger(std::string_view name) {
    if (state_) Unknown(name, "trigger", state_->ResetTrigger(name));
}
void Animator::SetInteger(std::string_view name, int value) {
    if (state_) Unknown(name, "int", state_->SetInteger(name, value));
}
void Animator::SetFloat(std::string_view name, float value) {
    if (state_) Unknown(name, "float", state_->SetFloat(name, value));
}
void Animator::SetBool(ParameterId id, bool value) {
    // The result is dropped here: an invalid or mismatched id changes nothing and is not logged,
    // unlike a bad name.
    if (state_) state_->SetBool(id, value);
}
void Animator::SetTrigger(ParameterId id) {
    if (state_) state_->SetTrigger(id);
}
void Animator::SetInteger(ParameterId id, int value) {
    if (state_) state_->SetInteger(id, value);
}
void Animator::SetFloat(ParameterId id, float value) {
    if (state_) state_->SetFloat(id, value);
}
bool Animator::GetBool(std::string_view name) const {
    return state_ && state_->GetBool(name);
}
int Animator::GetInteger(std::string_view name) const {
    return state_ ? state_->GetInteger(name) : 0;
}
float Animator::GetFloat(std::string_view name) const {
    return state_ ? state_->GetFloat(name) : 0.0f;
}

bool Animator::IsInState(std::string_view stateName) const {
    return state_ && state_->IsInState(stateName);
}

const std::string& Animator::CurrentStateName() const {
    return stateName_;
}

void Animator::Declare(Declaration<Animator>& d) {
    d.Field("controller", &Animator::controller)
        .EnabledFlag()
        .State("state", &Animator::stateName_);
}

VARNOK_COMPONENT(Animator);

}  // namespace platform
