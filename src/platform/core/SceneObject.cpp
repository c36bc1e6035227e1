/*
 * Implements object references and the parts of a scene object that need its scene or neighbours.
 * Parent and child links live in the transforms, so the hierarchy calls walk those and map each
 * back to its object.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Component.h"
#include "platform/core/Scene.h"

namespace platform {

ObjectRef::ObjectRef(const SceneObject* object) {
    if (!object) return;
    scene_ = SceneInternals::Serial(object->Scene());
    index_ = object->slot_;
    generation_ = object->generation_;
}

SceneObject* ObjectRef::Get() const {
    // Two checks guard a stale reference: the serial must belong to a living scene, then the
    // slot's generation must still match.
    platform::Scene* scene = scene_ ? SceneInternals::FromSerial(scene_) : nullptr;
    return scene ? scene->Resolve(index_, generation_) : nullptr;
}

SceneObject::SceneObject(platform::Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(scene), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    // Setting the same value again sends no notification.
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    SceneInternals::Lifecycle(scene_).OnActiveChanged(*this);
}

SceneObject* SceneObject::Parent() const {
    Transform* p = transform_.Parent();
    return p ? &p->Object() : nullptr;
}

SceneObject* SceneObject::FindChild(const std::string& childName) const {
    for (Transform* child : transform_.Children())
        if (child->Object().name == childName) return &child->Object();
    return nullptr;
}

std::vector<SceneObject*> SceneObject::Children() const {
    std::vector<SceneObject*> out;
    out.reserve(transform_.Children().size());
    for (Transform* child : transform_.Children()) out.push_back(&child->Object());
    return out;
}

std::string SceneObject::Path() const {
    // Both cases yield a vector held by this reference for the whole call. Of three siblings named
    // Crate under Yard, the last has two earlier namesakes and becomes Yard/Crate[2], while the
    // first stays Yard/Crate.
    const std::vector<SceneObject*>& siblings = Parent() ? Parent()->Children() : scene_.Roots();
    size_t earlier = 0;
    for (SceneObject* s : siblings) {
        if (s == this) break;
        if (s->name == name) ++earlier;
    }
    std::string own = earlier ? name + "[" + std::to_string(earlier) + "]" : name;
    return Parent() ? Parent()->Path() + "/" + own : own;
}

}  // namespace platform
