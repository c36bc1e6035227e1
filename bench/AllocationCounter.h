#pragma once

#include <cstddef>
#include <string>

namespace bench {

// Counts heap allocations of this binary at the C library's level: malloc,
// calloc, realloc and the aligned forms, so operator new, the C++ library and
// every C library linked in (Box2D, SDL, SQLite) are all seen. Counts on every
// thread while counting is on. With sites on, it also keeps the call stack of
// the first allocations counted, to name what allocates. Under the address
// sanitizer (which owns malloc) nothing is counted: Available() is false.
class AllocationCounter {
public:
    struct Totals {
        std::size_t calls = 0;
        std::size_t bytes = 0;
    };

    static bool Available();
    static void Start(bool keepSites = false);
    static Totals Stop();
    // The most frequent call stacks kept since the last Start, one per block of
    // lines ("<count> x" then a frame per line, as binary(+offset)); "" when none.
    static std::string Sites(int most);
};

}  // namespace bench
