#pragma once

#include <cstdint>

namespace platform {

class Scene;
class SceneObject;

// A handle to a scene object that reads empty once the object is destroyed:
// a slot index checked against the slot's generation, never a dangling pointer.
// It names its scene by a serial number, so a handle kept in a class-wide field
// also reads empty once its whole scene is gone.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(const SceneObject* object);  // NOLINT: a pointer converts to its handle

    SceneObject* Get() const;
    SceneObject* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsSet() const { return scene_ != 0; }  // set, whether or not still alive
    void Reset() { *this = ObjectRef(); }

    bool operator==(const ObjectRef& o) const {
        return scene_ == o.scene_ && index_ == o.index_ && generation_ == o.generation_;
    }
    bool operator==(const SceneObject* o) const { return Get() == o; }

    std::uint64_t Key() const { return (std::uint64_t(index_) << 32) | generation_; }

private:
    friend class Scene;
    std::uint32_t scene_ = 0;  // the scene's serial; 0: empty
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace platform
