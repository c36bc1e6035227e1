#pragma once

#include <string>

#include "platform/core/Declaration.h"

namespace platform::ui {

// A handler authored on a button or slider: an operation of a component on the
// target object, called by name, with an optional fixed argument. In data:
//   {"target": "Canvas/PauseMenu", "operation": "resume"}
//   {"target": "Menu", "operation": "levelToLoad", "argument": 3}
// The loader checks that the target has a component declaring the operation and
// that the argument suits it. The first component of the target that declares
// the operation receives the call; "Weapons.SetMoveSpeed" names the component
// type (or its label, "AudioSource:jump.Play") when several declare it.
struct BoundOperation {
    ObjectRef target;
    std::string operation;
    OperationArg argument;  // Kind::None when not authored

    // Calls it; false (and a log line naming the handler) when the target is gone,
    // or no longer has a component declaring the operation.
    bool Call(platform::Log& log, const OperationArg& arg) const;
    bool Call(platform::Log& log) const { return Call(log, argument); }
};

// A slider's handler: as BoundOperation, but an operation taking an int or a float
// may leave out the argument to receive the slider's value.
struct ValueHandler : BoundOperation {
    // Calls it with the authored argument, or else the value (rounded for an int).
    bool CallWithValue(platform::Log& log, float value) const;
};

}  // namespace platform::ui

namespace platform {

template <>
struct FieldCodec<ui::BoundOperation> {
    static bool Load(const nlohmann::json& j, ui::BoundOperation& v, LoadContext& ctx);
    static nlohmann::json Dump(const ui::BoundOperation& v);
    static void VisitRefs(ui::BoundOperation& v, const RefVisitor& visit) { visit(v.target); }
};
VARNOK_FIELD_CODEC(ui::BoundOperation);

template <>
struct FieldCodec<ui::ValueHandler> {
    static bool Load(const nlohmann::json& j, ui::ValueHandler& v, LoadContext& ctx);
    static nlohmann::json Dump(const ui::ValueHandler& v);
    static void VisitRefs(ui::ValueHandler& v, const RefVisitor& visit) { visit(v.target); }
};
VARNOK_FIELD_CODEC(ui::ValueHandler);

}  // namespace platform
