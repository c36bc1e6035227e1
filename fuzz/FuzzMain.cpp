// One libFuzzer executable per reader: VARNOK_FUZZ_TARGET names the entry point
// of tests/fuzz/FuzzTargets.h it drives.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzTargets.h"

namespace {
// The lookup runs on the first call only; later calls reuse the pointer.
const fuzzing::Target& Chosen() {
    static const fuzzing::Target* target = fuzzing::FindTarget(VARNOK_FUZZ_TARGET);
    if (!target) {
        std::fprintf(stderr, "no fuzz target named %s\n", VARNOK_FUZZ_TARGET);
        std::abort();
    }
    return *target;
}
}  // namespace

// libFuzzer calls this once before any input, so an unknown target name aborts at start-up.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The final 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Chosen();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string problem = Chosen().run(data, size);
    // An empty string means the input passed; aborting makes libFuzzer report the input as a
    // crash.
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", VARNOK_FUZZ_TARGET, problem.c_str());
        std::abort();
    }
    return 0;
}
