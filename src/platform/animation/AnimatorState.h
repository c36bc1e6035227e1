#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationGraph.h"

namespace platform {

// A parameter resolved once by name, so that per-frame code sets it without
// comparing strings. An id from an unknown name is invalid; using it is ignored.
struct ParameterId {
    int index = -1;
    bool Valid() const { return index >= 0; }
};

// The run-time state of one object's animation graph: parameter values, the
// current state and its time. Update advances it; nothing here allocates after
// construction.
//
// Contract of Update(seconds, onEvent):
// 1. On the first update after construction or Reset, the entry state's frame-0
//    events fire.
// 2. The current state's time advances; the events of every frame that becomes
//    current fire in frame order, including frames passed over by a long step.
//    A looping state fires frame 0 again when it wraps. One update fires at most
//    one loop's worth of frames, so a long hitch does not repeat every event.
//    A non-looping state holds its last frame and fires each frame's events once.
// 3. Transitions are checked: those from "any" state first, then the current
//    state's, each list in authored order; the first that holds is taken, and
//    at most one is taken per update. It consumes the triggers its conditions use.
// 4. A state entered by a transition starts at time 0 on frame 0, and its
//    frame-0 events fire at once.
// Handlers may set parameters (they count from the next check on); they must not
// call Update.
class AnimatorState {
public:
    using EventHandler = std::function<void(std::string_view operation)>;

    explicit AnimatorState(std::shared_ptr<const AnimationGraph> graph);

    const AnimationGraph& Graph() const { return *graph_; }

    ParameterId ParameterIndex(std::string_view name) const {
        return ParameterId{graph_->ParameterIndex(name)};
    }

    // Each setter returns false, and changes nothing, for an unknown parameter or
    // one of another type.
    bool SetBool(ParameterId id, bool value);
    bool SetTrigger(ParameterId id);
    bool ResetTrigger(ParameterId id);
    bool SetInteger(ParameterId id, int value);
    bool SetFloat(ParameterId id, float value);
    bool SetBool(std::string_view name, bool value) { return SetBool(ParameterIndex(name), value); }
    bool SetTrigger(std::string_view name) { return SetTrigger(ParameterIndex(name)); }
    bool ResetTrigger(std::string_view name) { return ResetTrigger(ParameterIndex(name)); }
    bool SetInteger(std::string_view name, int value) {
        return SetInteger(ParameterIndex(name), value);
    }
    bool SetFloat(std::string_view name, float value) {
        return SetFloat(ParameterIndex(name), value);
    }

    // Unknown or mismatched parameters read as false / 0. GetBool of a trigger
    // tells whether it is armed.
    bool GetBool(ParameterId id) const;
    int GetInteger(ParameterId id) const;
    float GetFloat(ParameterId id) const;
    bool GetBool(std::string_view name) const { return GetBool(ParameterIndex(name)); }
    int GetInteger(std::string_view name) const { return GetInteger(ParameterIndex(name)); }
    float GetFloat(std::string_view name) const { return GetFloat(ParameterIndex(name)); }

    // seconds of game time; negative or not-a-number counts as 0.
    void Update(float seconds, const EventHandler& onEvent);

    // Back to the entry state at frame 0 with every parameter at its default; the
    // entry events fire on the next update.
    void Reset();

    int CurrentStateIndex() const { return state_; }
    const std::string& CurrentStateName() const { return graph_->States()[state_].name; }
    bool IsInState(std::string_view name) const { return CurrentStateName() == name; }
    bool IsInState(int stateIndex) const { return state_ == stateIndex; }
    int CurrentFrame() const;  // index into the current state's frames
    const std::string& CurrentFrameName() const {
        return graph_->States()[state_].frames[CurrentFrame()];
    }
    // Time in the current state over the length of its frames: 1 = end of the
    // frames; it keeps rising while a looping state repeats or a non-looping one holds.
    float NormalizedTime() const;

private:
    struct Value {
        bool armed = false;  // bool and trigger
        int intValue = 0;
        float floatValue = 0.0f;
    };

    bool HasType(ParameterId id, AnimationGraph::ParameterType type) const;
    std::int64_t AbsoluteFrame(double time) const;
    void FireFrame(const AnimationGraph::State& s, int frame, const EventHandler& onEvent) const;
    void FireFramesReached(std::int64_t from, std::int64_t to, const EventHandler& onEvent) const;
    bool Holds(const AnimationGraph::Transition& t, double previousTime) const;
    bool ExitTimeReached(const AnimationGraph::Transition& t, double previousTime) const;
    void Take(const AnimationGraph::Transition& t, const EventHandler& onEvent);

    std::shared_ptr<const AnimationGraph> graph_;
    std::vector<Value> values_;
    int state_ = 0;
    double time_ = 0.0;         // seconds in the current state
    bool entryPending_ = true;  // entry events not yet fired
    bool freshState_ = true;    // no transition check since the state was entered
};

}  // namespace platform
