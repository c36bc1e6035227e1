// Replaces the global operator new and delete of the benchmark binary only.
#include "AllocationCounter.h"

#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <vector>

namespace {

constexpr int kDepth = 14;
constexpr int kMaxSites = 2048;

struct Site {
    void* frames[kDepth];
    int depth;
};

std::atomic<bool> counting{false};
std::atomic<bool> keepingSites{false};
std::atomic<std::size_t> calls{0};
std::atomic<std::size_t> bytes{0};
std::atomic<int> sitesKept{0};
Site sites[kMaxSites];
thread_local bool inside = false;  // backtrace itself may allocate

void Count(std::size_t size) {
    if (!counting.load(std::memory_order_relaxed) || inside) return;
    calls.fetch_add(1, std::memory_order_relaxed);
    bytes.fetch_add(size, std::memory_order_relaxed);
    if (!keepingSites.load(std::memory_order_relaxed)) return;
    int slot = sitesKept.fetch_add(1, std::memory_order_relaxed);
    if (slot >= kMaxSites) return;
    inside = true;
    sites[slot].depth = backtrace(sites[slot].frames, kDepth);
    inside = false;
}

void* Allocate(std::size_t size) {
    Count(size);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    Count(size);
    std::size_t a = static_cast<std::size_t>(align);
    std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Count(size);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    Count(size);
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace bench {

void AllocationCounter::Start(bool keepSites) {
    if (keepSites) {
        void* warm[2];
        backtrace(warm, 2);  // loads the unwinder now, not inside a counted call
    }
    calls = 0;
    bytes = 0;
    sitesKept = 0;
    keepingSites = keepSites;
    counting = true;
}

AllocationCounter::Totals AllocationCounter::Stop() {
    counting = false;
    keepingSites = false;
    return {calls.load(), bytes.load()};
}

std::string AllocationCounter::Sites(int most) {
    int kept = std::min(sitesKept.load(), kMaxSites);
    // Frame 0 is operator new (Count and Allocate are inlined into it): group by the callers.
    std::map<std::vector<void*>, int> byStack;
    for (int i = 0; i < kept; ++i) {
        int skip = std::min(sites[i].depth, 1);
        byStack[std::vector<void*>(sites[i].frames + skip, sites[i].frames + sites[i].depth)]++;
    }
    std::vector<std::pair<int, const std::vector<void*>*>> ranked;
    for (const auto& [stack, count] : byStack) ranked.push_back({count, &stack});
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string out;
    for (int i = 0; i < most && i < static_cast<int>(ranked.size()); ++i) {
        const std::vector<void*>& stack = *ranked[i].second;
        out += std::to_string(ranked[i].first) + " x\n";
        char** names = backtrace_symbols(stack.data(), static_cast<int>(stack.size()));
        for (std::size_t f = 0; names && f < stack.size(); ++f) out += std::string("    ") + names[f] + "\n";
        std::free(names);
    }
    return out;
}

}  // namespace bench
