#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationLibrary.h"
#include "platform/animation/AnimatorState.h"
#include "platform/core/Declaration.h"

namespace platform {

class SpriteRenderer;
struct OperationInfo;

// Plays an animation graph on its object: every frame it advances the graph by game
// time (so it stands still while the time scale is 0), shows the current frame's
// sprite on the object's SpriteRenderer, and sends each event's operation to the
// first component of the object whose type declares it. Events no component of
// the object declares are reported once when the animator starts.
class Animator : public Component {
public:
    AnimatorControllerRef controller;

    // Setters and getters by name; a parameter the graph lacks (or of another type)
    // is ignored and logged once per name. Per-frame code may resolve a name once
    // with ParameterIndex and pass the id.
    ParameterId ParameterIndex(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetBool(ParameterId id, bool value);
    void SetTrigger(ParameterId id);
    void SetInteger(ParameterId id, int value);
    void SetFloat(ParameterId id, float value);
    bool GetBool(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;

    bool IsInState(std::string_view stateName) const;
    const std::string& CurrentStateName() const;  // "" without a controller
    const AnimatorState* State() const { return state_.get(); }

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    ~Animator() override;

    static void Declare(Declaration<Animator>& d);

private:
    struct EventTarget {
        std::string operation;
        Component* component = nullptr;  // a sibling: it lives as long as this object
        const OperationInfo* op = nullptr;
    };

    void OnEvent(std::string_view operation);
    void ShowFrame();
    void Unknown(std::string_view parameter, const char* type, bool known);

    std::unique_ptr<AnimatorState> state_;
    AnimatorState::EventHandler onEvent_;
    SpriteRenderer* sprite_ = nullptr;
    std::vector<EventTarget> targets_;
    std::vector<std::string> reportedParameters_;
    std::string stateName_;  // dumped; the name of state namedState_
    int namedState_ = -1;
    int shownState_ = -1, shownFrame_ = -1;
};

}  // namespace platform
