#pragma once

// Field codecs for the engine's own value types and the lists, maps, enums and
// component references made of them. A component's source file includes this
// (through Declaration use) so its declared fields load and dump. The JSON work is
// in FieldCodecs.cpp: nothing here needs more of the JSON library than its names.

#include <map>
#include <nlohmann/json_fwd.hpp>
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
bool Expect(bool ok, const nlohmann::json& j, const char* what, LoadContext& ctx);
// True when the number fits a float; otherwise an error in ctx.
bool FloatInRange(const nlohmann::json& j, LoadContext& ctx);
// Reads an array of floats of length min..max into out.
bool ReadFloats(const nlohmann::json& j, float* out, size_t min, size_t max, const char* what,
                LoadContext& ctx);
// True when every number in j lies in lo..hi; otherwise an error in ctx naming the first
// one outside.
bool NumbersWithin(const nlohmann::json& j, double lo, double hi, LoadContext& ctx);
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static bool Load(const nlohmann::json& j, bool& v, LoadContext& ctx);
    static nlohmann::json Dump(bool v);
};
VARNOK_FIELD_CODEC(bool);

template <>
struct FieldCodec<int> {
    static bool Load(const nlohmann::json& j, int& v, LoadContext& ctx);
    static nlohmann::json Dump(int v);
};
VARNOK_FIELD_CODEC(int);

template <>
struct FieldCodec<float> {
    static bool Load(const nlohmann::json& j, float& v, LoadContext& ctx);
    static nlohmann::json Dump(float v);
};
VARNOK_FIELD_CODEC(float);

template <>
struct FieldCodec<std::string> {
    static bool Load(const nlohmann::json& j, std::string& v, LoadContext& ctx);
    static nlohmann::json Dump(const std::string& v);
};
VARNOK_FIELD_CODEC(std::string);

template <>
struct FieldCodec<Vec2> {
    static bool Load(const nlohmann::json& j, Vec2& v, LoadContext& ctx);
    static nlohmann::json Dump(Vec2 v);
};
VARNOK_FIELD_CODEC(Vec2);

template <>
struct FieldCodec<Vec3> {
    static bool Load(const nlohmann::json& j, Vec3& v, LoadContext& ctx);
    static nlohmann::json Dump(Vec3 v);
};
VARNOK_FIELD_CODEC(Vec3);

// Authored as [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static bool Load(const nlohmann::json& j, Color& v, LoadContext& ctx);
    static nlohmann::json Dump(Color v);
};
VARNOK_FIELD_CODEC(Color);

template <>
struct FieldCodec<ObjectRef> {
    static bool Load(const nlohmann::json& j, ObjectRef& v, LoadContext& ctx);
    static nlohmann::json Dump(const ObjectRef& v);
    static void VisitRefs(ObjectRef& v, const RefVisitor& visit) { visit(v); }
    static bool Empty(const ObjectRef& v) { return !v; }
};
VARNOK_FIELD_CODEC(ObjectRef);

template <>
struct FieldCodec<TemplateRef> {
    static bool Load(const nlohmann::json& j, TemplateRef& v, LoadContext& ctx);
    static nlohmann::json Dump(const TemplateRef& v);
    static bool Empty(const TemplateRef& v) { return !v; }
};
VARNOK_FIELD_CODEC(TemplateRef);

template <>
struct FieldCodec<LayerMask> {
    static bool Load(const nlohmann::json& j, LayerMask& v, LoadContext& ctx);
    static nlohmann::json Dump(const LayerMask& v);
};
VARNOK_FIELD_CODEC(LayerMask);

// The codecs below do their JSON work in FieldCodecs.cpp, once for every type; the
// class template of each only reaches into values of its own type.

// "PATH" names the first component of the type on that object; "PATH#Type:label"
// names the one with that label, as the state dump names it.
class ComponentRefCodec : public FieldCodecBase {
public:
    bool Load(const nlohmann::json& j, void* value, LoadContext& ctx) const override;
    nlohmann::json Dump(const void* value) const override;
    bool HoldsReferences() const override { return true; }
    void VisitRefs(void* value, const RefVisitor& visit) const override { visit(Object(value)); }
    bool Empty(const void* value) const override { return !Object(const_cast<void*>(value)).Get(); }

protected:
    virtual ObjectRef& Object(void* value) const = 0;
    virtual std::string& Label(void* value) const = 0;
    // The type name of the component referred to; "" when there is none.
    virtual std::string TargetTypeName(const void* value) const = 0;
    // Whether o holds a component the reference may name (with the label, when one is set).
    virtual bool Holds(SceneObject& o, const std::string& label) const = 0;
};

template <class T>
class ComponentRefCodecOf final : public ComponentRefCodec {
public:
    void Copy(void* to, const void* from) const override { Ref(to) = Ref(from); }

protected:
    ObjectRef& Object(void* value) const override { return Ref(value).object; }
    std::string& Label(void* value) const override { return Ref(value).label; }
    std::string TargetTypeName(const void* value) const override {
        const T* c = Ref(value).Get();
        return c ? c->TypeName() : std::string();
    }
    bool Holds(SceneObject& o, const std::string& label) const override {
        ComponentRef<T> probe;
        probe.object = o.Ref();
        probe.label = label;
        return probe.Get() != nullptr;
    }

private:
    static ComponentRef<T>& Ref(void* v) { return *static_cast<ComponentRef<T>*>(v); }
    static const ComponentRef<T>& Ref(const void* v) {
        return *static_cast<const ComponentRef<T>*>(v);
    }
};

template <class T>
struct CodecSelect<ComponentRef<T>> : CodecInstance<ComponentRefCodecOf<T>> {};
template <class T>
struct FieldCodec<ComponentRef<T>> : CodecForward<ComponentRef<T>> {};

// An enum, authored as the name of one of its values (EnumNames).
class EnumCodec : public FieldCodecBase {
public:
    bool Load(const nlohmann::json& j, void* value, LoadContext& ctx) const override;
    nlohmann::json Dump(const void* value) const override;

protected:
    struct Name {
        long long value;
        const char* name;
    };
    std::vector<Name> names_;  // in EnumNames' order
    virtual long long Get(const void* value) const = 0;
    virtual void Set(void* value, long long v) const = 0;
};

template <class E>
class EnumCodecOf final : public EnumCodec {
public:
    EnumCodecOf() {
        for (const auto& [value, name] : EnumNames<E>::names)
            names_.push_back({static_cast<long long>(value), name});
    }
    void Copy(void* to, const void* from) const override {
        *static_cast<E*>(to) = *static_cast<const E*>(from);
    }

protected:
    long long Get(const void* value) const override {
        return static_cast<long long>(*static_cast<const E*>(value));
    }
    void Set(void* value, long long v) const override {
        *static_cast<E*>(value) = static_cast<E>(v);
    }
};

template <class E>
struct CodecSelect<E, std::enable_if_t<std::is_enum_v<E>>> : CodecInstance<EnumCodecOf<E>> {};
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : CodecForward<E> {};

// A JSON array, each element read with the element type's codec.
class ListCodec : public FieldCodecBase {
public:
    explicit ListCodec(const FieldCodecBase& element) : element_(element) {}
    bool Load(const nlohmann::json& j, void* value, LoadContext& ctx) const override;
    nlohmann::json Dump(const void* value) const override;
    bool HoldsReferences() const override { return element_.HoldsReferences(); }
    void VisitRefs(void* value, const RefVisitor& visit) const override;
    bool Empty(const void* value) const override { return Size(value) == 0; }

protected:
    virtual size_t Size(const void* value) const = 0;
    virtual void Resize(void* value, size_t size) const = 0;  // to size default elements
    virtual void* At(void* value, size_t i) const = 0;
    const void* At(const void* value, size_t i) const { return At(const_cast<void*>(value), i); }

private:
    const FieldCodecBase& element_;
};

template <class F>
class VectorCodec final : public ListCodec {
public:
    VectorCodec() : ListCodec(CodecOf<F>()) {}
    void Copy(void* to, const void* from) const override {
        List(to) = *static_cast<const std::vector<F>*>(from);
    }

protected:
    size_t Size(const void* value) const override {
        return static_cast<const std::vector<F>*>(value)->size();
    }
    void Resize(void* value, size_t size) const override {
        List(value).clear();
        List(value).resize(size);
    }
    void* At(void* value, size_t i) const override { return &List(value)[i]; }

private:
    static std::vector<F>& List(void* v) { return *static_cast<std::vector<F>*>(v); }
};

template <class F>
struct CodecSelect<std::vector<F>> : CodecInstance<VectorCodec<F>> {};
template <class F>
struct FieldCodec<std::vector<F>> : CodecForward<std::vector<F>> {};

// A JSON object whose values all have one type, keyed by name.
class MapCodec : public FieldCodecBase {
public:
    explicit MapCodec(const FieldCodecBase& element) : element_(element) {}
    bool Load(const nlohmann::json& j, void* value, LoadContext& ctx) const override;
    nlohmann::json Dump(const void* value) const override;
    bool HoldsReferences() const override { return element_.HoldsReferences(); }
    void VisitRefs(void* value, const RefVisitor& visit) const override;

protected:
    using Visit = std::function<void(const std::string& key, void* element)>;
    virtual void Clear(void* value) const = 0;
    virtual void* Entry(void* value, const std::string& key) const = 0;  // made when missing
    virtual void Each(void* value, const Visit& visit) const = 0;        // in key order

private:
    const FieldCodecBase& element_;
};

template <class F>
class StringMapCodec final : public MapCodec {
public:
    StringMapCodec() : MapCodec(CodecOf<F>()) {}
    void Copy(void* to, const void* from) const override {
        Map(to) = *static_cast<const Type*>(from);
    }

protected:
    using Type = std::map<std::string, F>;
    void Clear(void* value) const override { Map(value).clear(); }
    void* Entry(void* value, const std::string& key) const override { return &Map(value)[key]; }
    void Each(void* value, const Visit& visit) const override {
        for (auto& [key, element] : Map(value)) visit(key, &element);
    }

private:
    static Type& Map(void* v) { return *static_cast<Type*>(v); }
};

template <class F>
struct CodecSelect<std::map<std::string, F>> : CodecInstance<StringMapCodec<F>> {};
template <class F>
struct FieldCodec<std::map<std::string, F>> : CodecForward<std::map<std::string, F>> {};

}  // namespace platform
