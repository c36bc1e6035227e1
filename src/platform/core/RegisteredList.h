#pragma once

#include <algorithm>
#include <vector>

namespace platform {

// The components a system serves, in the order they came. Each item keeps its
// place in the list (the member Slot, -1 when out), so leaving costs nothing in
// proportion to the list: it leaves a gap (a null entry that readers skip). The
// gaps are closed in one pass once they are half the list, so a pass is paid for
// by as many removals as it moves items.
template <class T, int T::*Slot>
class RegisteredList {
public:
    void Add(T* item) {
        if (item->*Slot >= 0) return;
        item->*Slot = static_cast<int>(items_.size());
        items_.push_back(item);
    }
    void Remove(T* item) {
        int& slot = item->*Slot;
        if (slot < 0) return;
        items_[slot] = nullptr;
        slot = -1;
        if (2 * ++gaps_ > items_.size()) Compact();
    }
    // In the order they came; null entries are gaps.
    const std::vector<T*>& Items() const { return items_; }
    // Closes the gaps and puts the items in the order of less.
    template <class Less>
    void Sort(Less less) {
        Compact();
        std::sort(items_.begin(), items_.end(), less);
        for (size_t i = 0; i < items_.size(); ++i) items_[i]->*Slot = static_cast<int>(i);
    }

private:
    void Compact() {
        size_t kept = 0;
        for (T* item : items_) {
            if (!item) continue;
            item->*Slot = static_cast<int>(kept);
            items_[kept++] = item;
        }
        items_.resize(kept);
        gaps_ = 0;
    }
    std::vector<T*> items_;
    size_t gaps_ = 0;
};

}  // namespace platform
