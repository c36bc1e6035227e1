#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/ObjectRef.h"
#include "platform/core/SceneObject.h"

namespace platform {

class ObjectTemplate;

// Visits each object reference held by a value (see FieldCodec::VisitRefs).
using RefVisitor = std::function<void(ObjectRef&)>;

// A reference to a component of another object, authored as that object's path:
// the first component of the type there, or the one with the label when one is set.
template <class T>
class ComponentRef {
public:
    ComponentRef() = default;
    ComponentRef(T* component)  // NOLINT: a component converts to its reference
        : object(component ? component->Object().Ref() : ObjectRef()),
          label(component ? component->Label() : std::string()) {}

    T* Get() const {
        SceneObject* o = object.Get();
        if (!o) return nullptr;
        if (label.empty()) return o->GetComponent<T>();
        for (T* c : o->GetComponents<T>())
            if (c->Label() == label) return c;
        return nullptr;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    ObjectRef object;
    std::string label;
};

// A template object, authored by its name; cloned with Scene::Clone.
struct TemplateRef {
    const ObjectTemplate* tmpl = nullptr;
    explicit operator bool() const { return tmpl != nullptr; }
};

// A set of physics layers, authored as a list of layer names.
struct LayerMask {
    std::uint32_t bits = 0;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    bool operator==(const LayerMask&) const = default;
};

}  // namespace platform
