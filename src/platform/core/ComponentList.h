#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Component.h"

namespace platform {

// Components in the order they joined, each knowing its place: leaving is O(1)
// and leaves a gap (a null entry that readers skip) that Compact closes, at the
// end of a sweep once the gaps are half the list.
class ComponentList {
public:
    enum Id { PhysicsStep, Frame, PendingStart, Sequences, Calls, kCount };
    explicit ComponentList(Id id) : id_(id) {}
    void Add(Component& c);
    void Remove(Component& c);
    bool Contains(const Component& c) const { return c.listSlot_[id_] >= 0; }
    size_t Size() const { return items_.size(); }
    Component* operator[](size_t i) const { return items_[i]; }
    void Compact();
    // Empties the list and hands over what it held (gaps included).
    std::vector<Component*> TakeAll();

private:
    Id id_;
    std::vector<Component*> items_;
    size_t gaps_ = 0;
};

}  // namespace platform
