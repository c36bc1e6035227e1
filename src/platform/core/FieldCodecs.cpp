/*
 * Converts parsed JSON to engine values and back for the codecs that need more than a type check,
 * and holds the numeric helpers behind them. A Load tests the form of the JSON, then its range,
 * and only then converts; problems found here go to ctx.Error and give false. Arrays of floats
 * pass through ReadFloats, which relies on FloatInRange before it narrows. Object, template and
 * layer names are resolved by the LoadContext, so those codecs depend on what it knows.
 */
#include "platform/core/FieldCodecs.h"

#include <cmath>
#include <limits>


namespace platform {

// The article is part of the text because callers append it directly after "found ". Signed,
// unsigned and floating values share the default case.
std::string JsonTypeName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::object: return "an object";
        default: return "a number";
    }
}

namespace detail {
namespace {
// A bound as written in data: "1000000", "0.5".
std::string Number(double v) {
    // dump() prints a whole double as 1000000.0, so whole values go through an integer first; 0.5
    // keeps its fraction. The 1e15 limit also keeps the cast inside long long.
    nlohmann::json j = v;
    if (v == std::floor(v) && std::fabs(v) < 1e15) j = static_cast<long long>(v);
    return j.dump();
}
}  // namespace

bool ReadFloats(const nlohmann::json& j, float* out, size_t min, size_t max, const char* what,
                LoadContext& ctx) {
    // The && chain matters: size and elements are examined only once j is known to be an array.
    bool ok = j.is_array() && j.size() >= min && j.size() <= max;
    for (size_t i = 0; ok && i < j.size(); ++i) ok = j[i].is_number();
    if (!ok) {
        ctx.Error(std::string("expected ") + what + ", found " + j.dump());
        return false;
    }
    // All elements are range-checked before the first write, so a failed call leaves out
    // untouched. On success only j.size() slots are written, and callers preset the optional ones.
    for (size_t i = 0; i < j.size(); ++i)
        if (!FloatInRange(j[i], ctx)) return false;
    for (size_t i = 0; i < j.size(); ++i) out[i] = j[i].get<float>();
    return true;
}

bool NumbersWithin(const nlohmann::json& j, double lo, double hi, LoadContext& ctx) {
    // Containers are searched recursively, stopping at the first number outside the inclusive
    // bounds. Values that are not numbers pass. With bounds 0 and 1, [0.5, [2]] fails with "2 is
    // outside 0..1".
    if (j.is_array() || j.is_object()) {
        for (const auto& element : j)
            if (!NumbersWithin(element, lo, hi, ctx)) return false;
        return true;
    }
    if (!j.is_number() || (j.get<double>() >= lo && j.get<double>() <= hi)) return true;
    ctx.Error(j.dump() + " is outside " + Number(lo) + ".." + Number(hi));
    return false;
}

bool FloatInRange(const nlohmann::json& j, LoadContext& ctx) {
    // Compared as double, before narrowing: 1e39 is a valid double but exceeds the largest float.
    // The caller must have established that j is a number, because get<double>() throws on a
    // string.
    if (std::fabs(j.get<double>()) <= std::numeric_limits<float>::max()) return true;
    ctx.Error("number out of range: " + j.dump());
    return false;
}
}  // namespace detail

bool FieldCodec<int>::Load(const nlohmann::json& j, int& v, LoadContext& ctx) {
    // A number written with a decimal point still counts when it has no fraction: 3.0 loads as 3,
    // while 3.5 is refused.
    bool whole = j.is_number_integer() ||
                 (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>());
    if (!whole) {
        ctx.Error("expected a whole number, found " + j.dump());
        return false;
    }
    // A double holds both int limits exactly, so this comparison is precise and must come before
    // the narrowing cast. 3000000000 is refused here.
    double d = j.get<double>();
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
        ctx.Error("number out of the 32-bit range: " + j.dump());
        return false;
    }
    v = static_cast<int>(j.get<long long>());
    return true;
}

bool FieldCodec<Color>::Load(const nlohmann::json& j, Color& v, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Checking every character after '#' guarantees that std::stoi below finds two hex digits
        // and cannot throw.
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                   s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!hex) {
            ctx.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
            return false;
        }
        // Each pair of digits becomes 0..255 and is scaled to 0..1: "#ff8000" gives r = 1, g =
        // 128/255 (about 0.502) and b = 0, with alpha 1 as no fourth pair is present.
        auto byte = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
        v = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
        return true;
    }
    // The preset 1 in the last slot makes a three-number colour opaque.
    float f[4] = {1, 1, 1, 1};
    if (!detail::ReadFloats(j, f, 3, 4, "a colour [r, g, b] or [r, g, b, a] in 0..1", ctx)) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}

bool FieldCodec<ObjectRef>::Load(const nlohmann::json& j, ObjectRef& v, LoadContext& ctx) {
    if (j.is_null()) {
        v.Reset();
        return true;
    }
    if (!j.is_string()) {
        ctx.Error("expected an object path or null, found " + JsonTypeName(j));
        return false;
    }
    // True means that the JSON had the right form; resolving the path is left to ReferenceObject,
    // with no extra check on the object.
    ctx.ReferenceObject(v, j.get<std::string>(), nullptr);
    return true;
}

nlohmann::json FieldCodec<ObjectRef>::Dump(const ObjectRef& v) {
    SceneObject* o = v.Get();
    return o ? nlohmann::json(o->Path()) : nlohmann::json(nullptr);
}

bool FieldCodec<TemplateRef>::Load(const nlohmann::json& j, TemplateRef& v, LoadContext& ctx) {
    if (j.is_null()) {
        v.tmpl = nullptr;
        return true;
    }
    if (!j.is_string()) {
        ctx.Error("expected a template name or null, found " + JsonTypeName(j));
        return false;
    }
    // The field is overwritten even when the lookup fails, so an unknown name leaves it null as
    // well as returning false.
    v.tmpl = ctx.FindTemplate(j.get<std::string>());
    return v.tmpl != nullptr;
}

nlohmann::json FieldCodec<TemplateRef>::Dump(const TemplateRef& v) {
    return v.tmpl ? nlohmann::json(TemplateName(*v.tmpl)) : nlohmann::json(nullptr);
}

bool FieldCodec<LayerMask>::Load(const nlohmann::json& j, LayerMask& v, LoadContext& ctx) {
    if (!j.is_array()) {
        ctx.Error("expected a list of layer names, found " + JsonTypeName(j));
        return false;
    }
    v.bits = 0;
    for (size_t i = 0; i < j.size(); ++i) {
        // Anything but a string is treated like an unknown name. The index pushed below makes the
        // error point at the offending entry.
        int layer = j[i].is_string() ? ctx.LayerIndex(j[i].get<std::string>()) : -1;
        if (layer < 0) {
            ctx.PushPath(std::to_string(i));
            ctx.Error("unknown layer " + j[i].dump() + " (layers are listed in build.json)");
            ctx.PopPath();
            return false;
        }
        // Layers 0 and 3 give 1 | 8 = 9; a repeated name changes nothing, and an empty list gives
        // 0.
        v.bits |= 1u << layer;
    }
    return true;
}

nlohmann::json FieldCodec<LayerMask>::Dump(const LayerMask& v) {
    // Bits only: the dump has no build at hand, and bits compare well.
    return v.bits;
}

}  // namespace platform
