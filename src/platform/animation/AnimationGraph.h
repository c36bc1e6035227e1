#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An animation graph: the authored, immutable state machine behind an animator.
// One graph is shared by every object that plays it; the run-time state of one
// object lives in AnimatorState.
//
// File format (assets/animations/NAME.json):
//
//   {
//     "parameters": [                                   optional, default []
//       {"name": "isRunning", "type": "bool",    "default": false},
//       {"name": "isHit",     "type": "trigger"},
//       {"name": "combo",     "type": "int",     "default": 0},
//       {"name": "speed",     "type": "float",   "default": 0.0}
//     ],
//     "states": [                                       required, at least one
//       {"name": "Idle", "frames": ["player_idle_0", "player_idle_1"], "fps": 8, "loop": true},
//       {"name": "Hurt", "frames": ["player_hurt_0", "player_hurt_1"], "fps": 10, "loop": false}
//     ],
//     "entry": "Idle",                                  required, a state name
//     "transitions": [                                  optional, default []
//       {"from": "Idle", "to": "Run",
//        "conditions": [{"parameter": "isRunning", "mode": "true"}]},
//       {"from": "Hurt", "to": "Idle", "hasExitTime": true, "exitTime": 1.0},
//       {"from": "any", "to": "Hurt", "canTransitionToSelf": false,
//        "conditions": [{"parameter": "isHit", "mode": "trigger"}]}
//     ],
//     "events": [                                       optional, default []
//       {"state": "Enemy_attack", "frame": 3, "operation": "TriggerCooling"}
//     ]
//   }
//
// Parameters: "default" has the parameter's type (bool for a trigger: armed or
// not); absent means false / 0.
// States: "frames" are sprite names, drawn in order at "fps" frames per second
// (> 0); "loop" defaults to true. A non-looping state holds its last frame.
// The name "any" is reserved for transitions.
// Transitions: "from" is a state name or "any". Every condition must hold:
//   bool:    mode "true" | "false"                     (no value)
//   trigger: mode "trigger"                            (no value; the transition taken consumes it)
//   int:     mode "greater" | "less" | "equals" | "notEquals", "value": integer
//   float:   mode "greater" | "less", "value": number  (exact float equality is refused)
// "hasExitTime" (default false) with "exitTime" (normalised state time, default 1 =
// the end of the state's frames, >= 0): a non-looping state may leave once its time
// has reached exitTime; a looping one when its time passes exitTime, exitTime + 1,
// and so on (once per loop). "exitTime" without "hasExitTime": true is an error.
// "canTransitionToSelf" (default false) is only for "any" transitions; a transition
// from "any" needs a condition or an exit time, or it would hold the machine still.
// Events: "frame" is an index into the state's frames; "operation" names an
// operation of a component on the same object. Several events may share a frame;
// they fire in authored order.
// Unknown keys, duplicate keys and nesting deeper than kMaxJsonDepth (64) are errors.
class AnimationGraph {
public:
    enum class ParameterType { Bool, Trigger, Int, Float };
    enum class ConditionMode { True, False, Greater, Less, Equals, NotEquals, Trigger };

    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Bool;
        bool defaultBool = false;  // bool and trigger
        int defaultInt = 0;
        float defaultFloat = 0.0f;
    };

    struct Condition {
        int parameter = -1;  // index into Parameters()
        ConditionMode mode = ConditionMode::True;
        int intValue = 0;
        float floatValue = 0.0f;
    };

    struct Transition {
        static constexpr int kAnyState = -1;
        int from = kAnyState;  // state index, or kAnyState
        int to = 0;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1.0f;  // normalised: 1 = end of the state's frames
        bool canTransitionToSelf = false;
    };

    struct Event {
        int frame = 0;
        std::string operation;
    };

    struct State {
        std::string name;
        std::vector<std::string> frames;  // sprite names
        float fps = 0.0f;
        bool loop = true;
        std::vector<Event> events;           // sorted by frame, authored order within a frame
        std::vector<int> firstEventOfFrame;  // frames.size() + 1 offsets into events
        std::vector<int> transitions;        // indices into Transitions(), authored order
    };

    // Reads and checks a graph file. On failure returns null and sets error to one
    // line naming the file, the JSON path (a JSON pointer) and what was expected, or
    // the line and column of malformed JSON. Only regular files are read. Never throws.
    static std::shared_ptr<const AnimationGraph> Load(const std::string& path, std::string& error);
    // The same from text in memory; fileName only labels errors.
    static std::shared_ptr<const AnimationGraph> Parse(std::string_view text,
                                                       const std::string& fileName,
                                                       std::string& error);

    const std::string& FileName() const { return fileName_; }
    const std::vector<Parameter>& Parameters() const { return parameters_; }
    const std::vector<State>& States() const { return states_; }
    const std::vector<Transition>& Transitions() const { return transitions_; }
    const std::vector<int>& AnyStateTransitions() const {
        return anyTransitions_;
    }  // authored order
    int EntryState() const { return entry_; }

    int ParameterIndex(std::string_view name) const;  // -1 when unknown
    int StateIndex(std::string_view name) const;      // -1 when unknown

private:
    friend class AnimationGraphReader;

    std::string fileName_;
    std::vector<Parameter> parameters_;
    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::vector<int> anyTransitions_;
    int entry_ = 0;
};

}  // namespace platform
