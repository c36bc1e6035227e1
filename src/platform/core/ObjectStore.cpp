/*
 * Owns the scene's objects in numbered slots and finds them by tag, name or path. Freeing an
 * object raises its slot's generation, which tells a reused slot from its earlier occupant. Roots
 * are kept in order, with a second list of the active ones as a cache that is either patched or
 * marked stale and rebuilt at the next search. Tag and name searches go through that cache and
 * skip inactive branches; path lookups and the full visit do not look at activity.
 */
#include "platform/core/ObjectStore.h"

#include <algorithm>

#include "platform/core/Component.h"

namespace platform {

// Freed slots are reused, the latest first, before the table grows. A child takes its active and
// prototype state from the parent; an object without one joins the root lists.
SceneObject& ObjectStore::CreateDetached(std::string name, SceneObject* parent) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.object = std::make_unique<SceneObject>(scene_, std::move(name));
    SceneObject& object = *slot.object;
    object.slot_ = index;
    object.generation_ = slot.generation;
    if (parent) {
        object.GetTransform().SetParent(&parent->GetTransform());
        object.activeInHierarchy_ = parent->ActiveInHierarchy();
        object.prototype_ = parent->prototype_;
    } else {
        roots_.push_back(&object);
        // A stale cache needs no entry, as its rebuild reads roots_, which already holds this
        // object.
        if (!activeRootsStale_) activeRoots_.push_back(&object);  // last in scene order, and on
    }
    return object;
}

// Leaves the root lists alone, so a root must be taken out of them first or they would keep a
// dangling pointer.
void ObjectStore::Free(SceneObject& object) {
    Slot& slot = slots_[object.slot_];
    ++slot.generation;
    freeSlots_.push_back(object.slot_);
    object.GetTransform().DetachFromTree();
    // Moving the object out empties the slot before the destructor runs at the end of this scope.
    std::unique_ptr<SceneObject> dying = std::move(slot.object);
}

// Works in two passes: the sequences are destroyed while every object still exists, as their
// cleanup may reach objects other than their own. Only then do the objects go.
void ObjectStore::Clear() {
    for (auto& slot : slots_)
        if (slot.object)
            for (auto& c : slot.object->components_)
                if (c->extras_)
                    for (Sequence::Handle h : c->extras_->sequences)
                        if (h) h.destroy();
    for (auto& slot : slots_) slot.object.reset();
}

void ObjectStore::RemoveRoot(SceneObject& object) {
    std::erase(roots_, &object);
    std::erase(activeRoots_, &object);
}

// leaving must be sorted by address, as the binary search depends on it. Each list is passed over
// once, however many roots leave.
void ObjectStore::RemoveRoots(const std::vector<SceneObject*>& leaving) {
    auto leavingRoot = [&](SceneObject* o) {
        return std::binary_search(leaving.begin(), leaving.end(), o);
    };
    std::erase_if(roots_, leavingRoot);
    std::erase_if(activeRoots_, leavingRoot);
}

// Call it once the new parent is set, with wasRoot telling the state before the move. A new root
// goes last in roots_; the active list is rebuilt on next use.
void ObjectStore::Reparented(SceneObject& object, bool wasRoot) {
    bool isRoot = object.Parent() == nullptr;
    if (wasRoot && !isRoot) std::erase(roots_, &object);
    if (!wasRoot && isRoot) roots_.push_back(&object);
    activeRootsStale_ = true;
}

void ObjectStore::RootSwitchedOff(SceneObject& object) {
    // Erasing keeps the order of the rest, so the cache stays valid without a rebuild.
    std::erase(activeRoots_, &object);
}

namespace {
SceneObject* FirstActiveBelow(SceneObject& o, const std::function<bool(SceneObject&)>& match) {
    if (!o.ActiveInHierarchy()) return nullptr;  // and so is all below it
    // An object is tested before its children, so the first match in scene order wins. One marked
    // destroyed is not offered to match, though its children are still searched.
    if (!o.IsDestroyed() && match(o)) return &o;
    for (Transform* child : o.GetTransform().Children())
        if (SceneObject* found = FirstActiveBelow(child->Object(), match)) return found;
    return nullptr;
}
}  // namespace

// Returns the cache itself, not a copy: creating, removing or switching off a root can change it
// under a caller's loop.
const std::vector<SceneObject*>& ObjectStore::ActiveRoots() const {
    if (activeRootsStale_) {
        activeRoots_.clear();
        for (SceneObject* root : roots_)
            if (root->ActiveInHierarchy()) activeRoots_.push_back(root);
        activeRootsStale_ = false;
    }
    return activeRoots_;
}

// match must not add or remove roots, because the loop runs over the live cache.
SceneObject* ObjectStore::FirstActive(const std::function<bool(SceneObject&)>& match) const {
    for (SceneObject* root : ActiveRoots())
        if (SceneObject* found = FirstActiveBelow(*root, match)) return found;
    return nullptr;
}

SceneObject* ObjectStore::FindWithTag(const std::string& tag) const {
    return FirstActive([&](SceneObject& o) { return o.tag == tag; });
}

std::vector<SceneObject*> ObjectStore::FindAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    FirstActive([&](SceneObject& o) {
        if (o.tag == tag) out.push_back(&o);
        // Refusing every object keeps the search going, so it reaches all the active ones.
        return false;
    });
    return out;
}

SceneObject* ObjectStore::Find(const std::string& name) const {
    return FirstActive([&](SceneObject& o) { return o.name == name; });
}

namespace {
// "Name" or "Name[k]" (the k-th of the siblings so named, from 0).
SceneObject* PickNamed(const std::vector<SceneObject*>& candidates, std::string_view segment) {
    std::string_view name = segment;
    size_t wanted = 0;
    if (!segment.empty() && segment.back() == ']') {
        size_t open = segment.rfind('[');
        if (open != std::string_view::npos) {
            std::string_view digits = segment.substr(open + 1, segment.size() - open - 2);
            // Brackets count as an index only around digits: "Door[2]" asks for the third Door,
            // while "Door[a]" is taken whole as a name.
            if (!digits.empty() && std::all_of(digits.begin(), digits.end(), ::isdigit)) {
                name = segment.substr(0, open);
                wanted = std::stoul(std::string(digits));
            }
        }
    }
    size_t seen = 0;
    // seen rises only on a matching name. For "Door[1]" among Door, Wall, Door, the first Door
    // raises it to 1 and the second is returned.
    for (SceneObject* o : candidates)
        if (o->name == name && seen++ == wanted) return o;
    return nullptr;
}

SceneObject* WalkPath(SceneObject* current, const std::vector<SceneObject*>& roots,
                      std::string_view path) {
    // The roots serve only the first segment when there is no starting object; later segments look
    // among the children of the last match. There is no backtracking: if the first "A" has no "B",
    // "A/B" fails even when a second "A" has one.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        current = PickNamed(current ? current->Children() : roots, segment);
        if (!current) return nullptr;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return current;
}
}  // namespace

SceneObject* ObjectStore::FindPathAmong(const std::vector<SceneObject*>& roots,
                                        std::string_view path) {
    // One leading slash is optional, so "/A/B" and "A/B" are the same; "/" alone finds nothing.
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    return WalkPath(nullptr, roots, path);
}

// Both "." and an empty path give base itself.
SceneObject* ObjectStore::FindPathBelow(SceneObject& base, std::string_view path) {
    if (path == ".") return &base;
    return WalkPath(&base, {}, path);
}

void ObjectStore::ForEachObject(const std::function<void(SceneObject&)>& visit) const {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        visit(o);
        for (Transform* child : o.GetTransform().Children()) walk(child->Object());
    };
    // Walks a copy of the roots, so visit may add roots without upsetting the loop; those added
    // are not visited. The objects in the copy must stay alive until the walk ends.
    for (SceneObject* root : std::vector<SceneObject*>(roots_)) walk(*root);
}

}  // namespace platform
