/*
 * Plays one animation graph by adding up the seconds spent in the current state and computing
 * frames, events and exit times from that sum. Update adds the step, fires the events of the
 * frames reached, then looks for a transition, which Take carries out by switching state and
 * setting the time back to 0. The graph is shared and only read; what changes is kept here, with
 * values_ running parallel to the graph's parameters.
 */
#include "platform/animation/AnimatorState.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace platform {

namespace {

// Frame times are compared with this slack, in frames, so that steps that add up
// to a frame boundary in decimal (six steps of 1/60 s at 10 fps) reach it.
constexpr double kFrameSlack = 1e-6;

}  // namespace

AnimatorState::AnimatorState(std::shared_ptr<const AnimationGraph> graph)
    : graph_(std::move(graph)) {
    assert(graph_ && !graph_->States().empty());
    // Must come before Reset, which writes the values by index.
    values_.resize(graph_->Parameters().size());
    Reset();
}

void AnimatorState::Reset() {
    const auto& parameters = graph_->Parameters();
    for (size_t i = 0; i < parameters.size(); ++i) {
        values_[i].armed = parameters[i].defaultBool;
        values_[i].intValue = parameters[i].defaultInt;
        values_[i].floatValue = parameters[i].defaultFloat;
    }
    state_ = graph_->EntryState();
    time_ = 0.0;
    // Reset has no handler to call, so the entry state's frame-0 events wait for the next Update.
    entryPending_ = true;
    freshState_ = true;
}

// Guards the indexing of values_ in the setters and getters by id. It checks range and type only:
// an id resolved on another graph passes if the parameter at that index happens to have the same
// type.
bool AnimatorState::HasType(ParameterId id, AnimationGraph::ParameterType type) const {
    return id.index >= 0 && id.index < static_cast<int>(values_.size()) &&
           graph_->Parameters()[id.index].type == type;
}

bool AnimatorState::SetBool(ParameterId id, bool value) {
    if (!HasType(id, AnimationGraph::ParameterType::Bool)) return false;
    values_[id.index].armed = value;
    return true;
}

bool AnimatorState::SetTrigger(ParameterId id) {
    if (!HasType(id, AnimationGraph::ParameterType::Trigger)) return false;
    values_[id.index].armed = true;
    return true;
}

bool AnimatorState::ResetTrigger(ParameterId id) {
    if (!HasType(id, AnimationGraph::ParameterType::Trigger)) return false;
    values_[id.index].armed = false;
    return true;
}

bool AnimatorState::SetInteger(ParameterId id, int value) {
    if (!HasType(id, AnimationGraph::ParameterType::Int)) return false;
    values_[id.index].intValue = value;
    return true;
}

bool AnimatorState::SetFloat(ParameterId id, float value) {
    if (!HasType(id, AnimationGraph::ParameterType::Float)) return false;
    values_[id.index].floatValue = value;
    return true;
}

bool AnimatorState::GetBool(ParameterId id) const {
    // Bools and triggers share the armed field, so both can be read here.
    if (HasType(id, AnimationGraph::ParameterType::Bool) ||
        HasType(id, AnimationGraph::ParameterType::Trigger))
        return values_[id.index].armed;
    return false;
}

int AnimatorState::GetInteger(ParameterId id) const {
    return HasType(id, AnimationGraph::ParameterType::Int) ? values_[id.index].intValue : 0;
}

float AnimatorState::GetFloat(ParameterId id) const {
    return HasType(id, AnimationGraph::ParameterType::Float) ? values_[id.index].floatValue : 0.0f;
}

// Counts frames since the state was entered, without wrapping at the end of a loop: 0.35 s at 10
// fps is frame 3, and 1.2 s is frame 12 however many frames the state has.
std::int64_t AnimatorState::AbsoluteFrame(double time) const {
    double frame = std::floor(time * graph_->States()[state_].fps + kFrameSlack);
    // A huge frame rate counts frames past what 64 bits hold: they stay at a very late one.
    constexpr double kLatest = 4.0e18;
    // clamp would let NaN through, and converting NaN to an integer is undefined.
    if (std::isnan(frame)) return 0;
    return static_cast<std::int64_t>(std::clamp(frame, -kLatest, kLatest));
}

int AnimatorState::CurrentFrame() const {
    const AnimationGraph::State& s = graph_->States()[state_];
    const auto count = static_cast<std::int64_t>(s.frames.size());
    std::int64_t frame = AbsoluteFrame(time_);
    // With 4 frames, absolute frame 6 shows frame 2 in a looping state and frame 3, the last, in
    // one that does not loop. The modulo relies on each state having at least one frame.
    return static_cast<int>(s.loop ? frame % count : std::min(frame, count - 1));
}

float AnimatorState::NormalizedTime() const {
    const AnimationGraph::State& s = graph_->States()[state_];
    return static_cast<float>(time_ * s.fps / static_cast<double>(s.frames.size()));
}

void AnimatorState::FireFrame(const AnimationGraph::State& s, int frame,
                              const EventHandler& onEvent) const {
    // The offsets of frame and frame + 1 bound its events: with {0, 0, 2, 2}, frame 1 owns events
    // 0 and 1 while frames 0 and 2 have none. The extra last offset closes the range of the last
    // frame.
    for (int e = s.firstEventOfFrame[frame]; e < s.firstEventOfFrame[frame + 1]; ++e)
        if (onEvent) onEvent(s.events[e].operation);
}

// Fires the frames that became current after absolute frame `from`, up to and
// including `to`. The state is held by reference, since a handler may reset us.
void AnimatorState::FireFramesReached(std::int64_t from, std::int64_t to,
                                      const EventHandler& onEvent) const {
    const AnimationGraph::State& s = graph_->States()[state_];
    if (s.events.empty() || to <= from) return;
    const auto count = static_cast<std::int64_t>(s.frames.size());
    if (s.loop) {
        // Keeps only the last loop's worth of a long step. With 4 frames, going from 2 to 12
        // starts at max(3, 9) = 9 and fires frames 1, 2, 3, 0, ending on the current one.
        std::int64_t first = std::max(from + 1, to - count + 1);
        for (std::int64_t f = first; f <= to; ++f)
            FireFrame(s, static_cast<int>(f % count), onEvent);
    } else {
        // With 4 frames, going from 1 to 9 fires frames 2 and 3; the next call starts beyond the
        // last frame and fires nothing.
        for (std::int64_t f = from + 1; f <= std::min(to, count - 1); ++f)
            FireFrame(s, static_cast<int>(f), onEvent);
    }
}

bool AnimatorState::ExitTimeReached(const AnimationGraph::Transition& t,
                                    double previousTime) const {
    const AnimationGraph::State& s = graph_->States()[state_];
    const double count = static_cast<double>(s.frames.size());
    const double now = (time_ * s.fps + kFrameSlack) / count;
    const double exit = t.exitTime;
    if (now < exit) return false;
    // The first check after entry accepts an exit point already reached. Without this, an exit
    // time of 0 in a looping state would be missed until the second loop, since the slack puts
    // before slightly above 0.
    if (!s.loop || freshState_) return true;
    // A looping state may leave at exit, exit + 1, ...: only in the update that passes one.
    const double before = (previousTime * s.fps + kFrameSlack) / count;
    // The latest exit point not after now. With exit 0.5 and now 2.7 it is 0.5 + floor(2.2) = 2.5:
    // the state may leave if before was 2.4, but not if it was 2.6, when the point had already
    // been passed.
    const double lastPoint = exit + std::floor(now - exit);
    return lastPoint > before;
}

bool AnimatorState::Holds(const AnimationGraph::Transition& t, double previousTime) const {
    using Mode = AnimationGraph::ConditionMode;
    // Testing changes nothing: a trigger stays armed when another condition or the exit time
    // fails, and is consumed only in Take.
    if (t.hasExitTime && !ExitTimeReached(t, previousTime)) return false;
    for (const AnimationGraph::Condition& c : t.conditions) {
        const Value& v = values_[c.parameter];
        // Chooses which value Greater and Less compare. Equals and NotEquals read the integer
        // alone, as the graph format refuses them for floats.
        const bool isFloat =
            graph_->Parameters()[c.parameter].type == AnimationGraph::ParameterType::Float;
        bool ok = false;
        switch (c.mode) {
            case Mode::True:
            case Mode::Trigger:
                ok = v.armed;
                break;
            case Mode::False:
                ok = !v.armed;
                break;
            case Mode::Greater:
                ok = isFloat ? v.floatValue > c.floatValue : v.intValue > c.intValue;
                break;
            case Mode::Less:
                ok = isFloat ? v.floatValue < c.floatValue : v.intValue < c.intValue;
                break;
            case Mode::Equals:
                ok = v.intValue == c.intValue;
                break;
            case Mode::NotEquals:
                ok = v.intValue != c.intValue;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void AnimatorState::Take(const AnimationGraph::Transition& t, const EventHandler& onEvent) {
    // Triggers are consumed before the entry events fire, so a handler that arms the same trigger
    // again keeps it armed for the next check.
    for (const AnimationGraph::Condition& c : t.conditions)
        if (c.mode == AnimationGraph::ConditionMode::Trigger) values_[c.parameter].armed = false;
    state_ = t.to;
    // Time left over beyond the exit point is not carried into the new state.
    time_ = 0.0;
    freshState_ = true;
    FireFrame(graph_->States()[state_], 0, onEvent);
}

void AnimatorState::Update(float seconds, const EventHandler& onEvent) {
    if (entryPending_) {
        // Cleared before the events fire, so that a Reset called by a handler can set it again.
        entryPending_ = false;
        FireFrame(graph_->States()[state_], 0, onEvent);
    }
    // A zero step does not end the update: transitions are still checked, so a parameter can
    // change the state while game time stands still.
    const double step = (seconds > 0.0f) ? static_cast<double>(seconds) : 0.0;  // also drops NaN
    const double previousTime = time_;
    time_ += step;
    // A step inside one frame fires nothing. At 10 fps, going from 0.05 s to 0.25 s moves from
    // frame 0 to frame 2 and fires frames 1 and 2.
    FireFramesReached(AbsoluteFrame(previousTime), AbsoluteFrame(time_), onEvent);

    const auto& transitions = graph_->Transitions();
    for (int index : graph_->AnyStateTransitions()) {
        const AnimationGraph::Transition& t = transitions[index];
        // Without this skip, a condition that stays true would re-enter the state on every update
        // and hold it at its first frame.
        if (t.to == state_ && !t.canTransitionToSelf) continue;
        if (Holds(t, previousTime)) {
            Take(t, onEvent);
            // Returning here leaves freshState_ set by Take, so the next update makes the new
            // state's first check.
            return;
        }
    }
    for (int index : graph_->States()[state_].transitions) {
        const AnimationGraph::Transition& t = transitions[index];
        if (Holds(t, previousTime)) {
            Take(t, onEvent);
            return;
        }
    }
    freshState_ = false;
}

}  // namespace platform
