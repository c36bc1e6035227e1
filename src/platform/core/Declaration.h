#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/core/Sequence.h"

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
// for a new field type next to the type.
template <class F, class Enable = void>
struct FieldCodec;

// A codec whose values hold references to objects says so with VisitRefs, so a
// clone of a template can point its references at its own objects.
template <class F>
concept HoldsReferences = requires(F& v, const RefVisitor& visit) { FieldCodec<F>::VisitRefs(v, visit); };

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

struct FieldInfo {
    std::string name;
    bool authored = true;  // false: run-time state, dumped but not read from data
    std::function<bool(Component&, const nlohmann::json&, LoadContext&)> load;
    std::function<nlohmann::json(const Component&)> dump;
    // Authored fields: copies the value from a template's prototype into a clone.
    std::function<void(Component& to, const Component& from)> copy;
    // Set when the field's type holds object references (a clone re-points them).
    std::function<void(Component&, const RefVisitor&)> visitRefs;
    // Class-wide values: puts the value back as it was at start-up (between tests).
    std::function<void()> reset;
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

namespace detail {
// True when every number in j lies in lo..hi; otherwise an error in ctx naming the first
// one outside.
bool NumbersWithin(const nlohmann::json& j, double lo, double hi, LoadContext& ctx);
}  // namespace detail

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
        f.dump = [value](const Component&) { return FieldCodec<F>::Dump(*value); };
        f.reset = [value, initial = *value] { *value = initial; };
        type_.fields.push_back(std::move(f));
        return *this;
    }
    // The component's enabled flag, authored under name; loading it runs no hooks
    // (the object is not created yet).
    template <class Flag = bool>  // a template, so the codec is looked up where it is known
    Declaration& EnabledFlag(std::string name = "enabled") {
        FieldInfo f;
        f.name = std::move(name);
        f.load = [](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            return FieldCodec<Flag>::Load(j, c.enabled_, ctx);
        };
        f.dump = [](const Component& c) { return FieldCodec<Flag>::Dump(c.enabled_); };
        f.copy = [](Component& to, const Component& from) { to.enabled_ = from.enabled_; };
        type_.fields.push_back(std::move(f));
        return *this;
    }

    // Bounds the field declared last: every number in its authored value (each part of a
    // vector, each element of a list) must lie in lo..hi, or it is an error at its path.
    Declaration& Within(double lo, double hi) {
        FieldInfo& f = type_.fields.back();
        f.load = [lo, hi, load = std::move(f.load)](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            return detail::NumbersWithin(j, lo, hi, ctx) && load(c, j, ctx);
        };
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
        f.load = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            return FieldCodec<F>::Load(j, static_cast<T&>(c).*member, ctx);
        };
        f.dump = [member](const Component& c) {
            return FieldCodec<F>::Dump(static_cast<const T&>(c).*member);
        };
        if (authored)
            f.copy = [member](Component& to, const Component& from) {
                static_cast<T&>(to).*member = static_cast<const T&>(from).*member;
            };
        if constexpr (HoldsReferences<F>)
            f.visitRefs = [member](Component& c, const RefVisitor& visit) {
                FieldCodec<F>::VisitRefs(static_cast<T&>(c).*member, visit);
            };
        type_.fields.push_back(std::move(f));
        return *this;
    }
    Declaration& AddOp(std::string name, OperationArg::Kind kind,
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
#define VARNOK_COMPONENT_NAMED(T, name) \
    [[maybe_unused]] static const bool varnokRegistered_##T = ::platform::RegisterComponent<T>(#name)
