#pragma once

#include <cstdint>
#include <string>

#include "platform/core/ObjectRef.h"
#include "platform/core/SceneObject.h"

namespace platform {

class ObjectTemplate;

// A reference to a component of another object, authored as that object's path.
template <class T>
class ComponentRef {
public:
    ComponentRef() = default;
    ComponentRef(T* component) : object(component ? component->Object().Ref() : ObjectRef()) {}  // NOLINT

    T* Get() const {
        SceneObject* o = object.Get();
        return o ? o->GetComponent<T>() : nullptr;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    ObjectRef object;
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
