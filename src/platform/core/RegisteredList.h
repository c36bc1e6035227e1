#pragma once

#include <vector>

namespace platform {

// The components a system serves, in the order they came. Each item keeps its
// place in the list (the member Slot, -1 when out), so leaving costs nothing in
// proportion to the list: it leaves a gap, closed in one pass before the list is
// next read or added to. A removed item is never read again.
template <class T, int T::*Slot>
class RegisteredList {
public:
    void Add(T* item) {
        if (item->*Slot >= 0) return;
        Settle();
        item->*Slot = static_cast<int>(items_.size());
        items_.push_back(item);
    }
    void Remove(T* item) {
        int& slot = item->*Slot;
        if (slot < 0) return;
        items_[slot] = nullptr;
        slot = -1;
        gaps_ = true;
    }
    const std::vector<T*>& Items() const {
        Settle();
        return items_;
    }

private:
    void Settle() const {
        if (!gaps_) return;
        size_t kept = 0;
        for (T* item : items_) {
            if (!item) continue;
            item->*Slot = static_cast<int>(kept);
            items_[kept++] = item;
        }
        items_.resize(kept);
        gaps_ = false;
    }
    mutable std::vector<T*> items_;
    mutable bool gaps_ = false;
};

}  // namespace platform
