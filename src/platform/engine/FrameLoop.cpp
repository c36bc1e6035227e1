#include "platform/engine/FrameLoop.h"

#include <chrono>
#include <memory>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

#ifdef __EMSCRIPTEN__

namespace {
struct PageLoop {
    FrameLoop loop;
    // The time the game's own work took in its frames, without the waits between them,
    // from the 60th frame on (the first ones load the scene and warm the caches).
    double steadyMs = 0;
    int frames = 0, steadyFrames = 0;
};

// Frames that wait for nothing (headless ones) run back to back for this long in one call,
// then give the page its turn.
constexpr double kUnpacedSliceMs = 12;
// Within a slice the clock is read once every few frames: a steady headless frame takes about
// a hundredth of a millisecond, and each read of the page's clock adds a percent or two to it.
constexpr int kUnpacedFramesPerClockRead = 8;

void RunOneFrame(void* argument) {
    auto* page = static_cast<PageLoop*>(argument);
    const bool paced = !page->loop.frameSeconds || page->loop.frameSeconds() > 0;
    const bool warm = page->frames >= 60;
    const double start = emscripten_get_now();
    int ran = 0;
    bool more = true;
    do {
        more = page->loop.frame();
        ++ran;
    } while (
        more && !paced &&
        (ran % kUnpacedFramesPerClockRead != 0 || emscripten_get_now() - start < kUnpacedSliceMs));
    page->frames += ran;
    if (warm) {
        page->steadyMs += emscripten_get_now() - start;
        page->steadyFrames += ran;
    }
    if (more) return;
    emscripten_cancel_main_loop();
    int status = page->loop.finish();
    double steadyFrameMs = page->steadyFrames > 0 ? page->steadyMs / page->steadyFrames : 0;
    delete page;
    // The page learns that the run is over, how it ended and what its frames cost (the
    // browser test waits for this).
    EM_ASM(
        {
            if (Module.onGameFinished) Module.onGameFinished($0, $1);
        },
        status, steadyFrameMs);
}

}  // namespace

int RunFrames(FrameLoop loop) {
    // The loop outlives this call: the page calls its frames after main has returned.
    auto* kept = new PageLoop{std::move(loop)};
    emscripten_set_main_loop_arg(&RunOneFrame, kept, 0, false);
    return 0;
}

#else

int RunFrames(FrameLoop loop) {
    const FrameLoop run = std::move(loop);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (bool first = true;; first = false) {
        double target = run.frameSeconds ? run.frameSeconds() : 0;
        if (target > 0 && !first) {  // the first frame goes at once
            auto wanted = std::chrono::duration<double>(target);
            auto now = Clock::now();
            if (now - last < wanted) std::this_thread::sleep_for(wanted - (now - last));
        }
        last = Clock::now();
        if (!run.frame()) break;
    }
    return run.finish();
}

#endif

}  // namespace platform
