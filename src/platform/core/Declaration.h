#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/References.h"
#include "platform/core/Sequence.h"
#include "platform/core/Time.h"

namespace platform {

struct Services;
class ObjectTemplate;

// What a field's loader may ask of the file being loaded. Errors are collected,
// each prefixed with the file and the JSON path of the value being read.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual void Error(const std::string& message) = 0;
    virtual void PushPath(const std::string& segment) = 0;
    virtual void PopPath() = 0;
    // Resolved once the whole file is made; check returns "" or what is wrong
    // with the object found (for a reference that needs a component).
    virtual void ReferenceObject(ObjectRef& target, const std::string& path,
                                 std::function<std::string(SceneObject&)> check) = 0;
    // Loads and checks the template on first use; null (and an error) when it fails.
    virtual const ObjectTemplate* FindTemplate(const std::string& name) = 0;
    virtual int LayerIndex(const std::string& name) const = 0;  // -1 when unknown
    virtual Services& GetServices() = 0;
    virtual std::string AssetPath(const std::string& relative) const = 0;  // a file below assets/
};

// How one field type is read from data and written into the dump. Specialise it
// for a new field type next to the type, declaring Load and Dump there and defining
// them in the type's source file, and name the type with VARNOK_FIELD_CODEC (below).
template <class F, class Enable = void>
struct FieldCodec;

// Names of an enum's values in data; specialise next to the enum:
//   static constexpr std::pair<E, const char*> names[] = {{E::A, "A"}, ...};
template <class E>
struct EnumNames;

// The name of an enum value as EnumNames gives it; null for a value it leaves out.
template <class E>
const char* EnumName(E value) {
    for (const auto& [v, name] : EnumNames<E>::names)
        if (v == value) return name;
    return nullptr;
}

// One field type's loading, dumping and copying, over a pointer to a value of the
// type: one instance per type, which every field of that type points at. The JSON
// work lives in source files, so declaring a field compiles no JSON code.
class FieldCodecBase {
public:
    virtual ~FieldCodecBase() = default;
    virtual bool Load(const nlohmann::json& j, void* value, LoadContext& ctx) const = 0;
    virtual nlohmann::json Dump(const void* value) const = 0;
    virtual void Copy(void* to, const void* from) const = 0;
    // Set when the type's values hold object references (a clone re-points them).
    virtual bool HoldsReferences() const { return false; }
    virtual void VisitRefs(void* value, const RefVisitor& visit) const;
    // Whether a value of a reference type names nothing (a required field left unset).
    virtual bool Empty(const void*) const { return false; }
};

// The codec of a type that has its own FieldCodec<F> (Load, Dump and, when its values
// hold references, VisitRefs). Its functions need the JSON library's full header where
// it is made: in the type's source file when the header names the type with
// VARNOK_FIELD_CODEC, else wherever a field of the type is declared.
template <class F>
struct JsonOf {  // nlohmann::json, named through F so it need be complete only where used
    using type = nlohmann::json;
};

template <class F>
class BridgeCodec final : public FieldCodecBase {
public:
    bool Load(const nlohmann::json& j, void* value, LoadContext& ctx) const override {
        return FieldCodec<F>::Load(j, *static_cast<F*>(value), ctx);
    }
    typename JsonOf<F>::type Dump(const void* value) const override {
        return FieldCodec<F>::Dump(*static_cast<const F*>(value));
    }
    void Copy(void* to, const void* from) const override {
        if constexpr (std::is_copy_assignable_v<F>)
            *static_cast<F*>(to) = *static_cast<const F*>(from);
    }
    bool HoldsReferences() const override { return Visits; }
    void VisitRefs(void* value, const RefVisitor& visit) const override {
        if constexpr (Visits) FieldCodec<F>::VisitRefs(*static_cast<F*>(value), visit);
    }
    bool Empty(const void* value) const override {
        if constexpr (requires(const F& v) { FieldCodec<F>::Empty(v); })
            return FieldCodec<F>::Empty(*static_cast<const F*>(value));
        else
            return false;
    }

private:
    static constexpr bool Visits = requires(F & v, const RefVisitor& visit) {
        FieldCodec<F>::VisitRefs(v, visit);
    };
};

// The one instance of a codec class.
template <class Codec>
struct CodecInstance {
    static const FieldCodecBase& Get() {
        static const Codec codec;
        return codec;
    }
};

// Picks the codec of a field type; the engine's own types and the containers of
// them have theirs in FieldCodecs.h.
template <class F, class Enable = void>
struct CodecSelect : CodecInstance<BridgeCodec<F>> {};

template <class F>
const FieldCodecBase& CodecOf() {
    return CodecSelect<F>::Get();
}

// FieldCodec<F> for a type whose codec is a CodecSelect one, so code that reads or
// writes such a value itself keeps calling FieldCodec<F>::Load and ::Dump.
template <class F>
struct CodecForward {
    static bool Load(const nlohmann::json& j, F& v, LoadContext& ctx) {
        return CodecOf<F>().Load(j, &v, ctx);
    }
    static typename JsonOf<F>::type Dump(const F& v) { return CodecOf<F>().Dump(&v); }
    static void VisitRefs(F& v, const RefVisitor& visit) { CodecOf<F>().VisitRefs(&v, visit); }
};

// Where a declared value lives in an object of class Object: a data member of the
// declaring class, kept as the member pointer's bytes and read back by a function made
// for its class and type.
template <class Object>
class MemberSlot {
public:
    template <class T, class F, class B>
    static MemberSlot Of(F B::*member) {
        static_assert(std::is_base_of_v<B, T> && std::is_base_of_v<Object, T>);
        static_assert(sizeof member <= sizeof bytes_ && std::is_trivially_copyable_v<F B::*>);
        MemberSlot slot;
        std::memcpy(slot.bytes_, &member, sizeof member);
        slot.at_ = [](const MemberSlot& s, Object& o) -> void* {
            F B::*m;
            std::memcpy(&m, s.bytes_, sizeof m);
            return &(static_cast<T&>(o).*m);
        };
        return slot;
    }
    // A value every object of the class has (such as Component's enabled flag).
    static MemberSlot Fixed(void* (*at)(const MemberSlot&, Object&)) {
        MemberSlot slot;
        slot.at_ = at;
        return slot;
    }
    explicit operator bool() const { return at_ != nullptr; }
    void* In(Object& o) const { return at_(*this, o); }
    const void* In(const Object& o) const { return at_(*this, const_cast<Object&>(o)); }

private:
    alignas(void*) unsigned char bytes_[2 * sizeof(void*)] = {};
    void* (*at_)(const MemberSlot&, Object&) = nullptr;
};

// One declared field. Its functions carry the names of the callables they replaced, so
// code written against those keeps its spelling.
struct FieldInfo {
    std::string name;
    bool authored = true;  // false: run-time state, dumped but not read from data
    const FieldCodecBase* codec = nullptr;
    MemberSlot<Component>
        member;              // where the value is in a component; unset for a class-wide value
    void* shared = nullptr;  // a class-wide value
    std::shared_ptr<const void> initial;            // the class-wide value as it was at start-up
    std::vector<std::pair<double, double>> bounds;  // Within(lo, hi), in the order declared
    // A reference the component cannot work without: a scene that leaves it unset is
    // refused at load (a template may leave it to the scene that places it).
    bool required = false;

    bool load(Component& c, const nlohmann::json& j, LoadContext& ctx) const;
    nlohmann::json dump(const Component& c) const;
    // Authored fields: copies the value from a template's prototype into a clone.
    void copy(Component& to, const Component& from) const;
    // Re-points the object references the value holds (a clone of a template).
    void visitRefs(Component& c, const RefVisitor& visit) const;
    // Class-wide values: puts the value back as it was at start-up (between tests).
    void reset() const;
};

struct OperationInfo {
    std::string name;
    OperationArg::Kind arg = OperationArg::Kind::None;
    std::function<std::optional<Sequence>(Component&, const OperationArg&)> call;
};

// Everything the engine knows of one component type, from its one declaration.
struct ComponentType {
    std::string name;
    std::string cppName;  // typeid name, to find the type of a C++ class
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    // Checks the loaded values of a component together (after its fields are read),
    // reporting each mistake through the context; unset for most types.
    std::function<void(const Component&, LoadContext&)> validate;
    // Hooks the class overrides: the scene's tick lists hold only components that
    // have work in them.
    bool hasPhysicsStep = false;
    bool hasFrame = false;
    // For each C++ class a component lookup asked about: whether this type is one.
    mutable std::vector<std::pair<const void*, bool>> kinds;

    const FieldInfo* FindField(std::string_view field) const;
    const OperationInfo* FindOperation(std::string_view operation) const;
};

// Every component type of the build, filled by the registrations at start-up.
class ComponentRegistry {
public:
    static ComponentRegistry& Instance();
    ComponentType& Add(std::string name);
    const ComponentType* Find(std::string_view name) const;
    const ComponentType* FindByCppName(std::string_view cppName) const;
    std::vector<const ComponentType*> All() const;
    // Every class-wide value that a declaration names, back to its start-up value.
    void ResetShared() const;

private:
    std::vector<std::unique_ptr<ComponentType>> types_;
};

template <class T>
class Declaration {
public:
    explicit Declaration(ComponentType& type) : type_(type) {}

    // A member of T or of one of its base classes.
    template <class F, class B>
    Declaration& Field(std::string name, F B::*member) {
        return Add(std::move(name), member, true);
    }
    template <class F, class B>
    Declaration& State(std::string name, F B::*member) {
        return Add(std::move(name), member, false);
    }
    // A class-wide value shown in the dump of each instance.
    template <class F>
    Declaration& Shared(std::string name, F* value) {
        FieldInfo f;
        f.name = std::move(name);
        f.authored = false;
        f.codec = &CodecOf<F>();
        f.shared = value;
        f.initial = std::make_shared<const F>(*value);
        type_.fields.push_back(std::move(f));
        return *this;
    }
    // The component's enabled flag, authored under name; loading it runs no hooks
    // (the object is not created yet).
    template <class Flag = bool>  // a template, so the codec is looked up where it is known
    Declaration& EnabledFlag(std::string name = "enabled") {
        FieldInfo f;
        f.name = std::move(name);
        f.codec = &CodecOf<Flag>();
        f.member = MemberSlot<Component>::Fixed(
            [](const MemberSlot<Component>&, Component& c) -> void* { return &c.enabled_; });
        type_.fields.push_back(std::move(f));
        return *this;
    }

    // Bounds the field declared last: every number in its authored value (each part of a
    // vector, each element of a list) must lie in lo..hi, or it is an error at its path.
    Declaration& Within(double lo, double hi) {
        type_.fields.back().bounds.emplace_back(lo, hi);
        return *this;
    }

    // Marks the field declared last as required.
    Declaration& Required() {
        type_.fields.back().required = true;
        return *this;
    }
    // Marks a field declared before (by a base class) as required.
    Declaration& Require(std::string_view name) {
        for (FieldInfo& f : type_.fields)
            if (f.name == name) f.required = true;
        return *this;
    }

    Declaration& Operation(std::string name, void (T::*fn)()) {
        return AddOp(std::move(name), OperationArg::Kind::None,
                     [fn](Component& c, const OperationArg&) -> std::optional<Sequence> {
                         (static_cast<T&>(c).*fn)();
                         return std::nullopt;
                     });
    }
    Declaration& Operation(std::string name, void (T::*fn)(int)) {
        return AddOp(std::move(name), OperationArg::Kind::Int,
                     [fn](Component& c, const OperationArg& a) -> std::optional<Sequence> {
                         (static_cast<T&>(c).*fn)(a.i);
                         return std::nullopt;
                     });
    }
    Declaration& Operation(std::string name, void (T::*fn)(float)) {
        return AddOp(std::move(name), OperationArg::Kind::Float,
                     [fn](Component& c, const OperationArg& a) -> std::optional<Sequence> {
                         (static_cast<T&>(c).*fn)(a.f);
                         return std::nullopt;
                     });
    }
    Declaration& Operation(std::string name, void (T::*fn)(const std::string&)) {
        return AddOp(std::move(name), OperationArg::Kind::String,
                     [fn](Component& c, const OperationArg& a) -> std::optional<Sequence> {
                         (static_cast<T&>(c).*fn)(a.s);
                         return std::nullopt;
                     });
    }
    Declaration& Operation(std::string name, Sequence (T::*fn)()) {
        return AddOp(std::move(name), OperationArg::Kind::None,
                     [fn](Component& c, const OperationArg&) -> std::optional<Sequence> {
                         return (static_cast<T&>(c).*fn)();
                     });
    }

    // Checks the authored values together once they are loaded; check reports each
    // mistake with ctx.Error (PushPath/PopPath place it at the value).
    Declaration& Validate(void (*check)(const T&, LoadContext&)) {
        type_.validate = [check](const Component& c, LoadContext& ctx) {
            check(static_cast<const T&>(c), ctx);
        };
        return *this;
    }

    // Fields and operations of a base component class, declared by the base.
    template <class Base>
    Declaration& Inherit() {
        static_assert(std::is_base_of_v<Base, T>);
        Declaration<Base> base(type_);
        Base::Declare(base);
        return *this;
    }

private:
    template <class F, class B>
    Declaration& Add(std::string name, F B::*member, bool authored) {
        static_assert(std::is_base_of_v<B, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.authored = authored;
        f.codec = &CodecOf<F>();
        f.member = MemberSlot<Component>::Of<T>(member);
        type_.fields.push_back(std::move(f));
        return *this;
    }
    Declaration& AddOp(
        std::string name, OperationArg::Kind kind,
        std::function<std::optional<Sequence>(Component&, const OperationArg&)> call) {
        type_.operations.push_back({std::move(name), kind, std::move(call)});
        return *this;
    }

    ComponentType& type_;
};

template <class T>
bool RegisterComponent(const char* name) {
    ComponentType& type = ComponentRegistry::Instance().Add(name);
    type.cppName = typeid(T).name();
    type.create = [] { return std::make_unique<T>(); };
    // A class that inherits the hook unchanged names it as Component's.
    type.hasPhysicsStep = !std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>;
    type.hasFrame = !std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>;
    Declaration<T> d(type);
    T::Declare(d);
    return true;
}

}  // namespace platform

// In the component's source file: registers the type under its class name.
#define VARNOK_COMPONENT(T) \
    [[maybe_unused]] static const bool varnokRegistered_##T = ::platform::RegisterComponent<T>(#T)
// The same under the name scene files give it, where the class is named apart
// from another of that name (UiImage is "Image" in data).
#define VARNOK_COMPONENT_NAMED(T, name)                       \
    [[maybe_unused]] static const bool varnokRegistered_##T = \
        ::platform::RegisterComponent<T>(#name)

// In namespace platform, after the FieldCodec<T> of a type that has one: its codec is
// made once, in the type's source file (VARNOK_FIELD_CODEC_DEFINE there, with the JSON
// library's full header), so declaring a field of the type needs no JSON code.
#define VARNOK_FIELD_CODEC(...)             \
    template <>                             \
    struct CodecSelect<__VA_ARGS__> {       \
        static const FieldCodecBase& Get(); \
    }
#define VARNOK_FIELD_CODEC_DEFINE(...)                         \
    const FieldCodecBase& CodecSelect<__VA_ARGS__>::Get() {    \
        return CodecInstance<BridgeCodec<__VA_ARGS__>>::Get(); \
    }
