/*
 * Maps field types to JSON through specialisations of FieldCodec, chosen at compile time from the
 * field's type. Each has a Load, which fills the value and returns whether it succeeded, and a
 * Dump, which produces JSON for it; types that hold object handles add VisitRefs. The vector and
 * map codecs call the codec of their element type, so nested containers work by recursion. During
 * that descent the LoadContext carries the current path, and every PushPath must be matched by a
 * PopPath for errors to name the right place.
 */
#pragma once

// Field codecs for the engine's own value types. A component's source file
// includes this (through Declaration use) so its declared fields load and dump.

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Declaration.h"
#include "platform/core/Math.h"
#include "platform/core/References.h"

namespace platform {

std::string JsonTypeName(const nlohmann::json& j);
const std::string& TemplateName(const ObjectTemplate& t);

namespace detail {
// Hands ok back so that a codec can test and report in one condition. The message names only the
// type found, not the value, which keeps it short for large arrays or objects.
inline bool Expect(bool ok, const nlohmann::json& j, const char* what, LoadContext& ctx) {
    if (!ok) ctx.Error(std::string("expected ") + what + ", found " + JsonTypeName(j));
    return ok;
}
// True when the number fits a float; otherwise an error in ctx.
bool FloatInRange(const nlohmann::json& j, LoadContext& ctx);
// Reads an array of floats of length min..max into out.
bool ReadFloats(const nlohmann::json& j, float* out, size_t min, size_t max, const char* what,
                LoadContext& ctx);
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static bool Load(const nlohmann::json& j, bool& v, LoadContext& ctx) {
        // There is no conversion from 0, 1 or "true". On a mismatch v keeps its earlier value.
        if (!detail::Expect(j.is_boolean(), j, "a boolean", ctx)) return false;
        v = j.get<bool>();
        return true;
    }
    static nlohmann::json Dump(bool v) { return v; }
};

template <>
struct FieldCodec<int> {
    static bool Load(const nlohmann::json& j, int& v, LoadContext& ctx);
    static nlohmann::json Dump(int v) { return v; }
};

template <>
struct FieldCodec<float> {
    static bool Load(const nlohmann::json& j, float& v, LoadContext& ctx) {
        // The order is required: FloatInRange reads j as a double, which would throw on a string,
        // so the type test has to short-circuit first.
        if (!detail::Expect(j.is_number(), j, "a number", ctx) || !detail::FloatInRange(j, ctx)) return false;
        v = j.get<float>();
        return true;
    }
    static nlohmann::json Dump(float v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static bool Load(const nlohmann::json& j, std::string& v, LoadContext& ctx) {
        if (!detail::Expect(j.is_string(), j, "a string", ctx)) return false;
        v = j.get<std::string>();
        return true;
    }
    static nlohmann::json Dump(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Vec2> {
    static bool Load(const nlohmann::json& j, Vec2& v, LoadContext& ctx) {
        float f[2];
        if (!detail::ReadFloats(j, f, 2, 2, "[x, y]", ctx)) return false;
        v = {f[0], f[1]};
        return true;
    }
    static nlohmann::json Dump(Vec2 v) { return {v.x, v.y}; }
};

template <>
struct FieldCodec<Vec3> {
    static bool Load(const nlohmann::json& j, Vec3& v, LoadContext& ctx) {
        // ReadFloats writes only as many slots as the array has, so the zeros supply z for a
        // two-number position: [4, 5] loads as (4, 5, 0) and is dumped with all three numbers.
        float f[3] = {0, 0, 0};
        if (!detail::ReadFloats(j, f, 2, 3, "[x, y] or [x, y, z]", ctx)) return false;
        v = {f[0], f[1], f[2]};
        return true;
    }
    static nlohmann::json Dump(Vec3 v) { return {v.x, v.y, v.z}; }
};

// Authored as [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static bool Load(const nlohmann::json& j, Color& v, LoadContext& ctx);
    static nlohmann::json Dump(Color v) { return {v.r, v.g, v.b, v.a}; }
};

template <>
struct FieldCodec<ObjectRef> {
    static bool Load(const nlohmann::json& j, ObjectRef& v, LoadContext& ctx);
    static nlohmann::json Dump(const ObjectRef& v);
    // The visitor receives the stored handle itself, not a copy, so it can change the field in
    // place.
    static void VisitRefs(ObjectRef& v, const RefVisitor& visit) { visit(v); }
};

// "PATH" names the first component of the type on that object; "PATH#Type:label"
// names the one with that label, as the state dump names it.
template <class T>
struct FieldCodec<ComponentRef<T>> {
    // Null clears both parts. Otherwise the text is split at the last '#' and then at the first
    // ':' after it: "Level/Door#Switch:left" gives the path "Level/Door" and the label "left". The
    // written type name does not select the component; T and the label do.
    static bool Load(const nlohmann::json& j, ComponentRef<T>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.object.Reset();
            v.label.clear();
            return true;
        }
        if (!detail::Expect(j.is_string(), j, "an object path or null", ctx)) return false;
        std::string path = j.get<std::string>();
        // Cleared before parsing, so a plain path does not keep the label of an earlier load.
        v.label.clear();
        if (size_t hash = path.rfind('#'); hash != std::string::npos) {
            std::string component = path.substr(hash + 1);
            path.resize(hash);
            size_t colon = component.find(':');
            // Once '#' is present a label is required: both "Door#Switch" and "Door#Switch:" are
            // refused.
            if (colon == std::string::npos || colon + 1 == component.size()) {
                ctx.Error("expected \"PATH#Type:label\", found " + j.dump());
                return false;
            }
            v.label = component.substr(colon + 1);
        }
        // The check builds a temporary reference to the object and asks it for a component, so it
        // follows the same lookup rules as later use of the field. The label is captured by value,
        // so the callback does not depend on v staying alive or unchanged.
        ctx.ReferenceObject(v.object, path, [label = v.label](SceneObject& o) -> std::string {
            ComponentRef<T> probe;
            probe.object = o.Ref();
            probe.label = label;
            if (probe.Get()) return "";
            if (!label.empty())
                return "object \"" + o.Path() + "\" has no component of the referenced type labelled \"" + label + "\"";
            return "object \"" + o.Path() + "\" has no component of the referenced type";
        });
        return true;
    }
    static nlohmann::json Dump(const ComponentRef<T>& v) {
        nlohmann::json path = FieldCodec<ObjectRef>::Dump(v.object);
        // An object that no longer resolves gives plain null, even if a label is stored. If the
        // object exists but the labelled component does not, the type is written as "?", as in
        // "Level/Door#?:left".
        if (path.is_string() && !v.label.empty()) {
            const T* c = v.Get();
            path = path.get<std::string>() + "#" + (c ? c->TypeName() : std::string("?")) + ":" + v.label;
        }
        return path;
    }
    // Only the object handle is visited; the label is plain text and stays with the field.
    static void VisitRefs(ComponentRef<T>& v, const RefVisitor& visit) { visit(v.object); }
};

template <>
struct FieldCodec<TemplateRef> {
    static bool Load(const nlohmann::json& j, TemplateRef& v, LoadContext& ctx);
    static nlohmann::json Dump(const TemplateRef& v);
};

template <>
struct FieldCodec<LayerMask> {
    static bool Load(const nlohmann::json& j, LayerMask& v, LoadContext& ctx);
    static nlohmann::json Dump(const LayerMask& v);
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Load(const nlohmann::json& j, E& v, LoadContext& ctx) {
        if (j.is_string()) {
            // Names are compared exactly, including case, and the first match wins. Without a
            // match v is unchanged.
            for (auto& [value, name] : EnumNames<E>::names)
                if (j.get<std::string>() == name) {
                    v = value;
                    return true;
                }
        }
        // Builds the list of accepted names for the message, with a comma before all but the
        // first: "low", "high".
        std::string options;
        for (auto& [value, name] : EnumNames<E>::names)
            options += (options.empty() ? "\"" : ", \"") + std::string(name) + "\"";
        ctx.Error("expected one of " + options + ", found " + j.dump());
        return false;
    }
    static nlohmann::json Dump(E v) {
        const char* name = EnumName(v);
        // A value for which EnumName has no name is dumped as null, which Load does not accept.
        return name ? nlohmann::json(name) : nlohmann::json(nullptr);
    }
};

template <class F>
struct FieldCodec<std::vector<F>> {
    static bool Load(const nlohmann::json& j, std::vector<F>& v, LoadContext& ctx) {
        if (!detail::Expect(j.is_array(), j, "an array", ctx)) return false;
        // Clearing before the resize makes every element start from its default, so an entry that
        // fails to load cannot show a value from the previous contents.
        v.clear();
        v.resize(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.PushPath(std::to_string(i));
            // Load stands to the left of && so that it runs even after a failure. One pass can
            // then report the errors of all elements; swapping the operands would stop at the
            // first.
            ok = FieldCodec<F>::Load(j[i], v[i], ctx) && ok;
            ctx.PopPath();
        }
        return ok;
    }
    static nlohmann::json Dump(const std::vector<F>& v) {
        // Starting from an explicit array makes an empty vector dump as [] instead of null.
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : v) out.push_back(FieldCodec<F>::Dump(e));
        return out;
    }
    // The constraint removes this method for element types without references, whose codecs need
    // no VisitRefs.
    static void VisitRefs(std::vector<F>& v, const RefVisitor& visit)
        requires HoldsReferences<F>
    {
        for (auto& e : v) FieldCodec<F>::VisitRefs(e, visit);
    }
};

// A JSON object whose values all have one type, keyed by name.
template <class F>
struct FieldCodec<std::map<std::string, F>> {
    static bool Load(const nlohmann::json& j, std::map<std::string, F>& v, LoadContext& ctx) {
        if (!detail::Expect(j.is_object(), j, "an object", ctx)) return false;
        v.clear();
        bool ok = true;
        for (auto& [key, value] : j.items()) {
            ctx.PushPath(key);
            // v[key] creates a default entry before loading, so a key whose value fails stays in
            // the map. As with vectors, loading goes on after a failure.
            ok = FieldCodec<F>::Load(value, v[key], ctx) && ok;
            ctx.PopPath();
        }
        return ok;
    }
    static nlohmann::json Dump(const std::map<std::string, F>& v) {
        // An empty map must dump as {}, not null, because Load accepts only an object.
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [key, value] : v) out[key] = FieldCodec<F>::Dump(value);
        return out;
    }
    static void VisitRefs(std::map<std::string, F>& v, const RefVisitor& visit)
        requires HoldsReferences<F>
    {
        for (auto& [key, value] : v) FieldCodec<F>::VisitRefs(value, visit);
    }
};

}  // namespace platform
