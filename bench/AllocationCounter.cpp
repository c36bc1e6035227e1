// Interposes the C library's allocation functions in the benchmark binary only:
// the executable's definitions take the place of libc's for every library loaded.
#include "AllocationCounter.h"

#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// With 0 the definitions below are left out, so the sanitizer's own malloc stays in place and
// Count has no caller.
#define VARNOK_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARNOK_COUNT_MALLOC 0
#endif
#endif
#ifndef VARNOK_COUNT_MALLOC
#define VARNOK_COUNT_MALLOC 1
#endif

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
// Fixed storage, so that keeping a stack needs no heap memory of its own.
Site sites[kMaxSites];
thread_local bool inside = false;  // backtrace itself may allocate

// Runs before the real allocation, so a request that then fails is counted too. The flag inside is
// per thread: it hides what backtrace allocates here, while other threads go on counting.
[[maybe_unused]] void Count(std::size_t size) {
    if (!counting.load(std::memory_order_relaxed) || inside) return;
    calls.fetch_add(1, std::memory_order_relaxed);
    bytes.fetch_add(size, std::memory_order_relaxed);
    if (!keepingSites.load(std::memory_order_relaxed)) return;
    // The atomic add gives each thread a slot of its own. The number keeps rising once the array
    // is full: the 2049th call gets slot 2048 and keeps no stack, though its call and bytes are
    // already counted.
    int slot = sitesKept.fetch_add(1, std::memory_order_relaxed);
    if (slot >= kMaxSites) return;
    inside = true;
    sites[slot].depth = backtrace(sites[slot].frames, kDepth);
    inside = false;
}

}  // namespace

#if VARNOK_COUNT_MALLOC
extern "C" {
// glibc's own entry points; calling malloc by name from the definitions below would call itself
// without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t align, std::size_t size);

void* malloc(std::size_t size) noexcept {
    Count(size);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    Count(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    // Adds the whole new size, not the growth: from 100 to 150 bytes adds 150.
    Count(size);
    return __libc_realloc(p, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) noexcept {
    Count(size);
    return __libc_memalign(align, size);
}
void* memalign(std::size_t align, std::size_t size) noexcept {
    Count(size);
    return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) noexcept {
    // A power of two shares no bit with the number below it: 16 & 15 is 0, but 24 & 23 is 16, so
    // 24 is refused, uncounted.
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
    Count(size);
    void* p = __libc_memalign(align, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}
#endif

namespace bench {

bool AllocationCounter::Available() {
    return VARNOK_COUNT_MALLOC != 0;
}

void AllocationCounter::Start(bool keepSites) {
    if (keepSites) {
        void* warm[2];
        backtrace(warm, 2);  // loads the unwinder now, not inside a counted call
    }
    calls = 0;
    bytes = 0;
    sitesKept = 0;
    keepingSites = keepSites;
    // Last, once the totals are back at zero.
    counting = true;
}

AllocationCounter::Totals AllocationCounter::Stop() {
    counting = false;
    keepingSites = false;
    return {calls.load(), bytes.load()};
}

std::string AllocationCounter::Sites(int most) {
    int kept = std::min(sitesKept.load(), kMaxSites);
    // Frame 0 is malloc itself (Count is inlined into it): group by the callers.
    std::map<std::vector<void*>, int> byStack;
    for (int i = 0; i < kept; ++i) {
        // A stack of depth 0 has no frame to drop; one of 14 leaves 13 callers.
        int skip = std::min(sites[i].depth, 1);
        byStack[std::vector<void*>(sites[i].frames + skip, sites[i].frames + sites[i].depth)]++;
    }
    std::vector<std::pair<int, const std::vector<void*>*>> ranked;
    // The pointers stay good because byStack is not changed after this.
    for (const auto& [stack, count] : byStack) ranked.push_back({count, &stack});
    std::sort(ranked.begin(), ranked.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string out;
    for (int i = 0; i < most && i < static_cast<int>(ranked.size()); ++i) {
        const std::vector<void*>& stack = *ranked[i].second;
        out += std::to_string(ranked[i].first) + " x\n";
        // One block holds all the names, so one free releases them; on null only the count line is
        // written.
        char** names = backtrace_symbols(stack.data(), static_cast<int>(stack.size()));
        for (std::size_t f = 0; names && f < stack.size(); ++f)
            out += std::string("    ") + names[f] + "\n";
        std::free(names);
    }
    return out;
}

}  // namespace bench
