#include "platform/core/ComponentList.h"

namespace platform {

void ComponentList::Add(Component& c) {
    if (c.listSlot_[id_] >= 0) return;
    c.listSlot_[id_] = static_cast<int>(items_.size());
    items_.push_back(&c);
}

void ComponentList::Remove(Component& c) {
    int& slot = c.listSlot_[id_];
    if (slot < 0) return;
    items_[slot] = nullptr;
    slot = -1;
    ++gaps_;
}

void ComponentList::Compact() {
    // Closing the gaps moves every member after the first; it waits until they
    // are half the list, so each pass is paid for by as many removals.
    if (2 * gaps_ <= items_.size()) return;
    size_t kept = 0;
    for (Component* c : items_) {
        if (!c) continue;
        c->listSlot_[id_] = static_cast<int>(kept);
        items_[kept++] = c;
    }
    items_.resize(kept);
    gaps_ = 0;
}

std::vector<Component*> ComponentList::TakeAll() {
    std::vector<Component*> all;
    all.swap(items_);
    for (Component* c : all)
        if (c) c->listSlot_[id_] = -1;
    gaps_ = 0;
    return all;
}

}  // namespace platform
