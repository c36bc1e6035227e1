/*
 * Reads component fields from JSON and writes them back out as JSON for the dump. FieldInfo::load
 * checks the declared bounds on the raw JSON, then hands it to the field's codec with a pointer to
 * the value inside the component. Single values go through FieldCodec<F>, wrapped by BridgeCodec,
 * while lists and maps call an element codec for each entry and push its index or key, so an error
 * names its place. A loader that fails reports through the LoadContext and returns false, so
 * callers add no message of their own. Object references are only handed over during loading and
 * are resolved once the whole file is made.
 */
#include "platform/core/FieldCodecs.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace platform {

// Integer, unsigned and floating values are separate types in the library; all of them reach the
// default and read as "a number".
std::string JsonTypeName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return "a number";
    }
}

namespace detail {
namespace {
// A bound as written in data: "1000000", "0.5".
std::string Number(double v) {
    // A double dumps with a fraction ("1000000.0"), so whole values are turned into integers
    // first. The 1e15 limit keeps the cast well inside the range of long long; 0.5 stays a double.
    nlohmann::json j = v;
    if (v == std::floor(v) && std::fabs(v) < 1e15) j = static_cast<long long>(v);
    return j.dump();
}
}  // namespace

// Reads min to max numbers into out, which needs room for max. Entries past the array's length are
// left alone, so a caller that allows fewer than max must fill in defaults first.
bool ReadFloats(const nlohmann::json& j, float* out, size_t min, size_t max, const char* what,
                LoadContext& ctx) {
    bool ok = j.is_array() && j.size() >= min && j.size() <= max;
    for (size_t i = 0; ok && i < j.size(); ++i) ok = j[i].is_number();
    if (!ok) {
        ctx.Error(std::string("expected ") + what + ", found " + j.dump());
        return false;
    }
    // Every element is checked before the first is written, so a failure leaves out untouched.
    for (size_t i = 0; i < j.size(); ++i)
        if (!FloatInRange(j[i], ctx)) return false;
    for (size_t i = 0; i < j.size(); ++i) out[i] = j[i].get<float>();
    return true;
}

// Walks nested arrays and objects and stops at the first number outside lo..hi, both ends
// included: with 0..1, [0.5, 2] reports "2 is outside 0..1". Strings, booleans and null pass,
// since judging the type is left to the codec that runs next.
bool NumbersWithin(const nlohmann::json& j, double lo, double hi, LoadContext& ctx) {
    if (j.is_array() || j.is_object()) {
        for (const auto& element : j)
            if (!NumbersWithin(element, lo, hi, ctx)) return false;
        return true;
    }
    if (!j.is_number() || (j.get<double>() >= lo && j.get<double>() <= hi)) return true;
    ctx.Error(j.dump() + " is outside " + Number(lo) + ".." + Number(hi));
    return false;
}

bool Expect(bool ok, const nlohmann::json& j, const char* what, LoadContext& ctx) {
    if (!ok) ctx.Error(std::string("expected ") + what + ", found " + JsonTypeName(j));
    return ok;
}

// Compares as a double, before any narrowing: 1e39 fits a double but not a float. The value must
// already be known to be a number, because get<double> throws on a string.
bool FloatInRange(const nlohmann::json& j, LoadContext& ctx) {
    if (std::fabs(j.get<double>()) <= std::numeric_limits<float>::max()) return true;
    ctx.Error("number out of range: " + j.dump());
    return false;
}
}  // namespace detail

bool FieldCodec<bool>::Load(const nlohmann::json& j, bool& v, LoadContext& ctx) {
    if (!detail::Expect(j.is_boolean(), j, "a boolean", ctx)) return false;
    v = j.get<bool>();
    return true;
}
nlohmann::json FieldCodec<bool>::Dump(bool v) {
    return v;
}

bool FieldCodec<float>::Load(const nlohmann::json& j, float& v, LoadContext& ctx) {
    // The type check has to come first; short-circuiting keeps FloatInRange away from values that
    // are not numbers.
    if (!detail::Expect(j.is_number(), j, "a number", ctx) || !detail::FloatInRange(j, ctx))
        return false;
    v = j.get<float>();
    return true;
}
nlohmann::json FieldCodec<float>::Dump(float v) {
    // The float is widened to a double, so 0.1f appears in the dump as 0.10000000149011612.
    return v;
}

bool FieldCodec<std::string>::Load(const nlohmann::json& j, std::string& v, LoadContext& ctx) {
    if (!detail::Expect(j.is_string(), j, "a string", ctx)) return false;
    v = j.get<std::string>();
    return true;
}
nlohmann::json FieldCodec<std::string>::Dump(const std::string& v) {
    return v;
}

bool FieldCodec<Vec2>::Load(const nlohmann::json& j, Vec2& v, LoadContext& ctx) {
    // No initial values are needed: the minimum and maximum are both 2, so success fills both
    // entries.
    float f[2];
    if (!detail::ReadFloats(j, f, 2, 2, "[x, y]", ctx)) return false;
    v = {f[0], f[1]};
    return true;
}
nlohmann::json FieldCodec<Vec2>::Dump(Vec2 v) {
    return {v.x, v.y};
}

bool FieldCodec<Vec3>::Load(const nlohmann::json& j, Vec3& v, LoadContext& ctx) {
    // With [3, 4] the third entry keeps its 0 and the result is (3, 4, 0); a z the field held
    // before is replaced too.
    float f[3] = {0, 0, 0};
    if (!detail::ReadFloats(j, f, 2, 3, "[x, y] or [x, y, z]", ctx)) return false;
    v = {f[0], f[1], f[2]};
    return true;
}
nlohmann::json FieldCodec<Vec3>::Dump(Vec3 v) {
    return {v.x, v.y, v.z};
}

nlohmann::json FieldCodec<int>::Dump(int v) {
    return v;
}

bool FieldCodec<int>::Load(const nlohmann::json& j, int& v, LoadContext& ctx) {
    // A float without a fraction counts as whole: 3.0 is accepted, 3.5 is not.
    bool whole = j.is_number_integer() ||
                 (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>());
    if (!whole) {
        ctx.Error("expected a whole number, found " + j.dump());
        return false;
    }
    // The range is tested as a double, which holds both int limits exactly. It must precede the
    // conversion below, since a value such as 1e300 does not fit a long long.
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
        // Seven characters are '#' and three pairs of digits, nine add an alpha pair. The search
        // starts at 1 to skip the '#'.
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                   s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!hex) {
            ctx.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
            return false;
        }
        // The digits are already checked, so stoi cannot throw. "#ff8000" gives 255/255 = 1,
        // 128/255 = about 0.502 and 0, with alpha 1 because the fourth pair is absent.
        auto byte = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
        v = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
        return true;
    }
    // The last entry stays 1 when only three numbers are given, making the colour opaque.
    float f[4] = {1, 1, 1, 1};
    if (!detail::ReadFloats(j, f, 3, 4, "a colour [r, g, b] or [r, g, b, a] in 0..1", ctx))
        return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}

nlohmann::json FieldCodec<Color>::Dump(Color v) {
    return {v.r, v.g, v.b, v.a};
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
    // Returning true means the path was handed over, not that the object exists. The context keeps
    // the target until the file is complete, so v must stay at its address until then. The null
    // check asks nothing more of the object found.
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
    // FindTemplate reports its own error, so a null result is only passed on as failure.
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
    // The list replaces the mask's earlier bits rather than adding to them; an empty list gives 0.
    v.bits = 0;
    for (size_t i = 0; i < j.size(); ++i) {
        // An entry that is not a string takes the same -1 path as an unknown name, so both get the
        // error below.
        int layer = j[i].is_string() ? ctx.LayerIndex(j[i].get<std::string>()) : -1;
        if (layer < 0) {
            ctx.PushPath(std::to_string(i));
            ctx.Error("unknown layer " + j[i].dump() + " (layers are listed in build.json)");
            ctx.PopPath();
            return false;
        }
        // Layers 0 and 3 give 1 | 8 = 9. Naming a layer twice changes nothing.
        v.bits |= 1u << layer;
    }
    return true;
}

nlohmann::json FieldCodec<LayerMask>::Dump(const LayerMask& v) {
    // Bits only: the dump has no build at hand, and bits compare well.
    return v.bits;
}

// A type named with VARNOK_FIELD_CODEC needs its matching line like these, or the program fails to
// link where the codec is used.
VARNOK_FIELD_CODEC_DEFINE(bool)
VARNOK_FIELD_CODEC_DEFINE(int)
VARNOK_FIELD_CODEC_DEFINE(float)
VARNOK_FIELD_CODEC_DEFINE(std::string)
VARNOK_FIELD_CODEC_DEFINE(Vec2)
VARNOK_FIELD_CODEC_DEFINE(Vec3)
VARNOK_FIELD_CODEC_DEFINE(Color)
VARNOK_FIELD_CODEC_DEFINE(ObjectRef)
VARNOK_FIELD_CODEC_DEFINE(TemplateRef)
VARNOK_FIELD_CODEC_DEFINE(LayerMask)

void FieldCodecBase::VisitRefs(void*, const RefVisitor&) const {}

bool ComponentRefCodec::Load(const nlohmann::json& j, void* value, LoadContext& ctx) const {
    ObjectRef& object = Object(value);
    std::string& label = Label(value);
    if (j.is_null()) {
        object.Reset();
        label.clear();
        return true;
    }
    if (!detail::Expect(j.is_string(), j, "an object path or null", ctx)) return false;
    std::string path = j.get<std::string>();
    // Cleared before parsing, so a plain path does not keep the label of an earlier value.
    label.clear();
    // Splits at the last '#', so earlier ones stay in the path, and then at the first ':' after
    // it: "Door#Switch:left" gives the path "Door" and the label "left". A suffix without a colon,
    // or with nothing after it, is refused.
    if (size_t hash = path.rfind('#'); hash != std::string::npos) {
        std::string component = path.substr(hash + 1);
        path.resize(hash);
        size_t colon = component.find(':');
        if (colon == std::string::npos || colon + 1 == component.size()) {
            ctx.Error("expected \"PATH#Type:label\", found " + j.dump());
            return false;
        }
        label = component.substr(colon + 1);
    }
    // The check runs after this function has returned, so it holds its own copy of the label. It
    // also holds this, so the codec must outlive the loading of the file.
    ctx.ReferenceObject(object, path, [this, label](SceneObject& o) -> std::string {
        if (Holds(o, label)) return "";
        if (!label.empty())
            return "object \"" + o.Path() +
                   "\" has no component of the referenced type labelled \"" + label + "\"";
        return "object \"" + o.Path() + "\" has no component of the referenced type";
    });
    return true;
}

nlohmann::json ComponentRefCodec::Dump(const void* value) const {
    void* v = const_cast<void*>(value);
    nlohmann::json path = FieldCodec<ObjectRef>::Dump(Object(v));
    // The suffix is written only for a resolved object with a label; otherwise the result is the
    // bare path or null. A type without a name becomes "?", which Load still accepts because it
    // needs only the colon and a label.
    if (path.is_string() && !Label(v).empty()) {
        std::string type = TargetTypeName(value);
        path = path.get<std::string>() + "#" + (type.empty() ? std::string("?") : type) + ":" +
               Label(v);
    }
    return path;
}

bool EnumCodec::Load(const nlohmann::json& j, void* value, LoadContext& ctx) const {
    if (j.is_string()) {
        // Names must match exactly, including case. Values that are not strings skip the search
        // and get the same error listing the options.
        for (const Name& n : names_)
            if (j.get<std::string>() == n.name) {
                Set(value, n.value);
                return true;
            }
    }
    std::string options;
    for (const Name& n : names_)
        options += (options.empty() ? "\"" : ", \"") + std::string(n.name) + "\"";
    ctx.Error("expected one of " + options + ", found " + j.dump());
    return false;
}

nlohmann::json EnumCodec::Dump(const void* value) const {
    long long v = Get(value);
    // The first entry with the value wins when several names share it; a value not in the table
    // dumps as null.
    for (const Name& n : names_)
        if (n.value == v) return nlohmann::json(n.name);
    return nlohmann::json(nullptr);
}

bool ListCodec::Load(const nlohmann::json& j, void* value, LoadContext& ctx) const {
    if (!detail::Expect(j.is_array(), j, "an array", ctx)) return false;
    // The list gets its full length before any element loads, because an element may hand its own
    // address to ReferenceObject and must not move afterwards.
    Resize(value, j.size());
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.PushPath(std::to_string(i));
        // Load stands before "&& ok" so that it runs even after a failure, and one pass reports
        // the mistakes of all elements.
        ok = element_.Load(j[i], At(value, i), ctx) && ok;
        ctx.PopPath();
    }
    return ok;
}

nlohmann::json ListCodec::Dump(const void* value) const {
    // Starting from an explicit array makes an empty list dump as [] instead of null.
    nlohmann::json out = nlohmann::json::array();
    for (size_t i = 0, n = Size(value); i < n; ++i) out.push_back(element_.Dump(At(value, i)));
    return out;
}

void ListCodec::VisitRefs(void* value, const RefVisitor& visit) const {
    // The size is read once, so visit must not change the length of the list.
    for (size_t i = 0, n = Size(value); i < n; ++i) element_.VisitRefs(At(value, i), visit);
}

bool MapCodec::Load(const nlohmann::json& j, void* value, LoadContext& ctx) const {
    if (!detail::Expect(j.is_object(), j, "an object", ctx)) return false;
    // Entries from before, such as defaults, are dropped; the data replaces the map and is not
    // merged into it.
    Clear(value);
    bool ok = true;
    for (auto& [key, element] : j.items()) {
        ctx.PushPath(key);
        ok = element_.Load(element, Entry(value, key), ctx) && ok;
        ctx.PopPath();
    }
    return ok;
}

nlohmann::json MapCodec::Dump(const void* value) const {
    nlohmann::json out = nlohmann::json::object();
    // Each takes a mutable pointer, hence the cast; the elements are only read here.
    Each(const_cast<void*>(value),
         [&](const std::string& key, void* element) { out[key] = element_.Dump(element); });
    return out;
}

void MapCodec::VisitRefs(void* value, const RefVisitor& visit) const {
    Each(value, [&](const std::string&, void* element) { element_.VisitRefs(element, visit); });
}

// Works only for fields with a member, since the slot of a class-wide value has no function to
// call. Several bounds must all hold, and they are tested on the JSON, so a number out of bounds
// leaves the component's value unchanged.
bool FieldInfo::load(Component& c, const nlohmann::json& j, LoadContext& ctx) const {
    // The bound declared last is checked first.
    for (auto it = bounds.rbegin(); it != bounds.rend(); ++it)
        if (!detail::NumbersWithin(j, it->first, it->second, ctx)) return false;
    return codec->Load(j, member.In(c), ctx);
}

nlohmann::json FieldInfo::dump(const Component& c) const {
    return codec->Dump(member ? member.In(c) : shared);
}

void FieldInfo::copy(Component& to, const Component& from) const {
    // Run-time state is not copied, so the clone keeps its own, and a class-wide value has no copy
    // per object.
    if (authored && member) codec->Copy(member.In(to), member.In(from));
}

void FieldInfo::visitRefs(Component& c, const RefVisitor& visit) const {
    // Unlike copy, this does not ask for authored, so references held in run-time state are
    // visited too.
    if (member && codec->HoldsReferences()) codec->VisitRefs(member.In(c), visit);
}

void FieldInfo::reset() const {
    // Declaration::Shared sets initial together with shared, so a snapshot exists whenever this
    // copy runs; fields stored in a component are skipped.
    if (shared) codec->Copy(shared, initial.get());
}

}  // namespace platform
