#pragma once

#include <cstddef>
#include <string>

namespace bench {

// Counts calls of the global operator new (every form) in this binary while
// counting is on, on every thread. With sites on, it also keeps the call stack
// of the first allocations counted, to name what allocates.
class AllocationCounter {
public:
    struct Totals {
        std::size_t calls = 0;
        std::size_t bytes = 0;
    };

    static void Start(bool keepSites = false);
    static Totals Stop();
    // The most frequent call stacks kept since the last Start, one per block of
    // lines ("<count> x" then a frame per line, as binary(+offset)); "" when none.
    static std::string Sites(int most);
};

}  // namespace bench
