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
void RunOneFrame(void* argument) {
    auto* loop = static_cast<FrameLoop*>(argument);
    if (loop->frame()) return;
    emscripten_cancel_main_loop();
    int status = loop->finish();
    delete loop;
    // The page learns that the run is over and how it ended (the browser test waits for it).
    EM_ASM({ if (Module.onGameFinished) Module.onGameFinished($0); }, status);
}
}  // namespace

int RunFrames(FrameLoop loop) {
    // The loop outlives this call: the page calls its frames after main has returned.
    auto* kept = new FrameLoop(std::move(loop));
    emscripten_set_main_loop_arg(&RunOneFrame, kept, 0, false);
    return 0;
}

#else

int RunFrames(FrameLoop loop) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (;;) {
        double target = loop.frameSeconds ? loop.frameSeconds() : 0;
        if (target > 0) {
            auto wanted = std::chrono::duration<double>(target);
            auto now = Clock::now();
            if (now - last < wanted) std::this_thread::sleep_for(wanted - (now - last));
        }
        last = Clock::now();
        if (!loop.frame()) break;
    }
    return loop.finish();
}

#endif

}  // namespace platform
