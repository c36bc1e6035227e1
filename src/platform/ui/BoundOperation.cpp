/*
 * Loads handlers from JSON, writes them back, and calls the operation they name. LoadHandler fills
 * the handler and hands ReferenceObject a check of the target; Call looks the operation up again
 * each time, so it notices a target or component that has gone since. Both go through
 * FindOperation, so loading and calling choose a component by the same rule. ValueHandler shares
 * the loader and differs in one flag, which lets a numeric operation leave its argument out, and
 * in CallWithValue, which then supplies it.
 */
#include "platform/ui/BoundOperation.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"

namespace platform::ui {

namespace {

struct Found {
    Component* component = nullptr;
    const OperationInfo* info = nullptr;
};

// "Operation" names the first component of the target that declares it;
// "Component.Operation" the first component of that type (or "Type:label").
Found FindOperation(const SceneObject& target, const std::string& operation) {
    // The split is at the last dot, so "AudioSource:jump.Play" gives the component
    // "AudioSource:jump" and the operation "Play", and a label may itself contain dots. Without a
    // dot the component stays empty and every component is a candidate.
    std::string_view wanted = operation;
    std::string_view component;
    if (size_t dot = wanted.rfind('.'); dot != std::string_view::npos) {
        component = wanted.substr(0, dot);
        wanted = wanted.substr(dot + 1);
    }
    for (const auto& c : target.Components()) {
        // An unlabelled component matches by its type name alone. One that matches but does not
        // declare the operation is passed over too, and the search goes on to the next.
        if (!component.empty() && c->TypeName() != component &&
            (c->Label().empty() || c->TypeName() + ":" + c->Label() != component))
            continue;
        if (const OperationInfo* info = c->Type().FindOperation(wanted)) return {c.get(), info};
    }
    return {};
}

const char* KindName(OperationArg::Kind kind) {
    switch (kind) {
        case OperationArg::Kind::None:
            return "no argument";
        case OperationArg::Kind::Int:
            return "an integer argument";
        case OperationArg::Kind::Float:
            return "a number argument";
        case OperationArg::Kind::String:
            return "a string argument";
    }
    return "";
}

// "" when an operation declared with `wanted` can be called with `given`.
std::string CheckArgument(const std::string& operation, OperationArg::Kind wanted,
                          OperationArg::Kind given, bool valuePassed) {
    using K = OperationArg::Kind;
    // An argument must match the declared kind, with two allowances. An integer suits a Float
    // operation, since 3 in the data loads as Int and Call converts it; 2.5 for an Int operation
    // is refused. With valuePassed, a missing argument suits Int and Float, as CallWithValue fills
    // it in.
    bool ok = false;
    switch (wanted) {
        case K::None:
            ok = given == K::None;
            break;
        case K::Int:
            ok = given == K::Int || (valuePassed && given == K::None);
            break;
        case K::Float:
            ok = given == K::Int || given == K::Float || (valuePassed && given == K::None);
            break;
        case K::String:
            ok = given == K::String;
            break;
    }
    if (ok) return "";
    return "operation \"" + operation + "\" takes " + KindName(wanted) + ", the handler gives " +
           KindName(given);
}

bool LoadHandler(const nlohmann::json& j, BoundOperation& v, LoadContext& ctx, bool valuePassed) {
    if (!j.is_object()) {
        ctx.Error(
            "expected a handler {\"target\": path, \"operation\": name, \"argument\"?: value}, "
            "found " +
            JsonTypeName(j));
        return false;
    }
    bool ok = true;
    // An unknown key makes the result false but does not stop the loading, so mistakes in the
    // other keys are reported in the same pass.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "target" && it.key() != "operation" && it.key() != "argument") {
            ctx.PushPath(it.key());
            ctx.Error("unknown key of a handler (expected target, operation, argument)");
            ctx.PopPath();
            ok = false;
        }
    }
    auto operation = j.find("operation");
    if (operation == j.end() || !operation->is_string() || operation->get<std::string>().empty()) {
        ctx.PushPath("operation");
        ctx.Error("expected the name of an operation");
        ctx.PopPath();
        return false;
    }
    v.operation = operation->get<std::string>();
    // Cleared first, so a handler whose argument is absent or null ends with Kind::None whatever v
    // held before.
    v.argument = {};
    if (auto arg = j.find("argument"); arg != j.end()) {
        if (arg->is_number_integer()) {
            // Read wider than int, so that 3000000000 reaches the range check instead of being
            // narrowed before it.
            auto value = arg->get<long long>();
            if (value < INT32_MIN || value > INT32_MAX) {
                ctx.PushPath("argument");
                ctx.Error("the integer argument is out of range");
                ctx.PopPath();
                return false;
            }
            v.argument.kind = OperationArg::Kind::Int;
            v.argument.i = static_cast<int>(value);
        } else if (arg->is_number()) {
            // The way the number is written decides its kind: 3.0 arrives here as Float, so it
            // suits a Float operation but not an Int one.
            v.argument.kind = OperationArg::Kind::Float;
            v.argument.f = arg->get<float>();
        } else if (arg->is_string()) {
            v.argument.kind = OperationArg::Kind::String;
            v.argument.s = arg->get<std::string>();
        } else if (!arg->is_null()) {
            ctx.PushPath("argument");
            ctx.Error("expected an integer, a number or a string, found " + JsonTypeName(*arg));
            ctx.PopPath();
            return false;
        }
    }
    auto target = j.find("target");
    if (target == j.end() || !target->is_string()) {
        ctx.PushPath("target");
        ctx.Error("expected the path of the target object");
        ctx.PopPath();
        return false;
    }
    ctx.PushPath("target");
    // The check keeps its own copies of the name and the argument's kind, so it does not depend on
    // v or j when it runs. That is why the operation and argument are read before the target. An
    // empty string means the target suits.
    ctx.ReferenceObject(
        v.target, target->get<std::string>(),
        [name = v.operation, given = v.argument.kind, valuePassed](SceneObject& o) -> std::string {
            Found found = FindOperation(o, name);
            if (!found.info)
                return "object \"" + o.Path() + "\" has no component with the operation \"" + name +
                       "\"";
            return CheckArgument(name, found.info->arg, given, valuePassed);
        });
    ctx.PopPath();
    // False here means an unknown key, with v filled in all the same. What ReferenceObject makes
    // of the target is not part of this result.
    return ok;
}

}  // namespace

bool BoundOperation::Call(platform::Log& log, const OperationArg& arg) const {
    SceneObject* o = target.Get();
    if (!o) {
        log.Write("UI handler \"" + operation + "\": its target object is gone");
        return false;
    }
    Found found = FindOperation(*o, operation);
    if (!found.info) {
        log.Write("UI handler: object \"" + o->Path() +
                  "\" has no component with the operation \"" + operation + "\"");
        return false;
    }
    // A copy, as the caller's argument is const and the conversion below changes it. An authored 3
    // for a Float operation becomes 3.0f in f, the member that goes with that kind.
    OperationArg passed = arg;
    if (found.info->arg == OperationArg::Kind::Float && passed.kind == OperationArg::Kind::Int) {
        passed.kind = OperationArg::Kind::Float;
        passed.f = static_cast<float>(passed.i);
    }
    // Invoke gets the declared name, not `operation`, which may carry a component prefix such as
    // "Weapons.".
    return found.component->Invoke(found.info->name, passed);
}

bool ValueHandler::CallWithValue(platform::Log& log, float value) const {
    // An authored argument wins over the slider's value, which is then ignored.
    if (argument.kind != OperationArg::Kind::None) return Call(log, argument);
    OperationArg arg;
    arg.kind = OperationArg::Kind::Float;
    arg.f = value;
    SceneObject* o = target.Get();
    if (o) {
        Found found = FindOperation(*o, operation);
        if (found.info && found.info->arg == OperationArg::Kind::Int) {
            arg.kind = OperationArg::Kind::Int;
            // Rounds to the nearest integer with halves away from zero: 2.5 gives 3 and -2.5 gives
            // -3.
            arg.i = static_cast<int>(std::lround(value));
        } else if (found.info && found.info->arg == OperationArg::Kind::None) {
            // An operation without an argument is called with none, and the value is dropped.
            arg = {};
        }
    }
    // A missing target or operation is not handled above, because Call repeats the lookup and logs
    // it.
    return Call(log, arg);
}

}  // namespace platform::ui

namespace platform {

bool FieldCodec<ui::BoundOperation>::Load(const nlohmann::json& j, ui::BoundOperation& v,
                                          LoadContext& ctx) {
    // A plain handler has no value to pass on, so an Int or Float operation needs its argument
    // authored.
    return ui::LoadHandler(j, v, ctx, false);
}

nlohmann::json FieldCodec<ui::BoundOperation>::Dump(const ui::BoundOperation& v) {
    nlohmann::json out = {{"target", FieldCodec<ObjectRef>::Dump(v.target)},
                          {"operation", v.operation}};
    // With Kind::None the key is left out, which LoadHandler reads back as no argument.
    switch (v.argument.kind) {
        case OperationArg::Kind::None:
            break;
        case OperationArg::Kind::Int:
            out["argument"] = v.argument.i;
            break;
        case OperationArg::Kind::Float:
            out["argument"] = v.argument.f;
            break;
        case OperationArg::Kind::String:
            out["argument"] = v.argument.s;
            break;
    }
    return out;
}

bool FieldCodec<ui::ValueHandler>::Load(const nlohmann::json& j, ui::ValueHandler& v,
                                        LoadContext& ctx) {
    return ui::LoadHandler(j, v, ctx, true);
}

nlohmann::json FieldCodec<ui::ValueHandler>::Dump(const ui::ValueHandler& v) {
    // ValueHandler adds no data of its own, so the base codec writes all of it.
    return FieldCodec<ui::BoundOperation>::Dump(v);
}

VARNOK_FIELD_CODEC_DEFINE(ui::BoundOperation)
VARNOK_FIELD_CODEC_DEFINE(ui::ValueHandler)

}  // namespace platform
