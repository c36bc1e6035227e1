#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

// A count for each pair of collider slots (two 32-bit indices packed in one key),
// in one open-addressed array: adding and removing pairs allocates only when the
// table grows, never once it has reached the size the scene needs. Linear probing
// with backward-shift removal, so no tombstones build up. A count of 0 is no entry.
class PairTable {
public:
    static std::uint64_t Key(std::uint32_t a, std::uint32_t b) {
        if (a > b) std::swap(a, b);
        return (static_cast<std::uint64_t>(a) << 32) | b;
    }

    // The pair's count, created at 0 when absent (the reference holds until the next change of the
    // table).
    int& operator[](std::uint64_t key) {
        if (2 * (size_ + 1) > slots_.size()) Grow();
        std::size_t i = Find(key);
        if (!slots_[i].used) {
            slots_[i] = {key, 0, true};
            ++size_;
        }
        return slots_[i].count;
    }
    // The pair's count, or null.
    int* Get(std::uint64_t key) {
        if (slots_.empty()) return nullptr;
        std::size_t i = Find(key);
        return slots_[i].used ? &slots_[i].count : nullptr;
    }
    bool Contains(std::uint64_t key) { return Get(key) != nullptr; }
    // True when the pair was there.
    bool Erase(std::uint64_t key) {
        if (slots_.empty()) return false;
        std::size_t i = Find(key);
        if (!slots_[i].used) return false;
        // Backward shift: later entries of the run move into the hole when their home allows it.
        std::size_t mask = slots_.size() - 1, hole = i;
        for (std::size_t j = (i + 1) & mask; slots_[j].used; j = (j + 1) & mask) {
            std::size_t home = Home(slots_[j].key);
            bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
            if (movable) {
                slots_[hole] = slots_[j];
                hole = j;
            }
        }
        slots_[hole].used = false;
        --size_;
        return true;
    }
    std::size_t Size() const { return size_; }
    void Clear() {
        for (Slot& s : slots_) s.used = false;
        size_ = 0;
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        int count = 0;
        bool used = false;
    };

    std::size_t Home(std::uint64_t key) const {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdULL;
        key ^= key >> 33;
        return static_cast<std::size_t>(key) & (slots_.size() - 1);
    }
    // The entry's slot, or the empty slot where it would go.
    std::size_t Find(std::uint64_t key) const {
        std::size_t mask = slots_.size() - 1;
        std::size_t i = Home(key);
        while (slots_[i].used && slots_[i].key != key) i = (i + 1) & mask;
        return i;
    }
    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        size_ = 0;
        for (const Slot& s : old)
            if (s.used) (*this)[s.key] = s.count;
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

}  // namespace platform
