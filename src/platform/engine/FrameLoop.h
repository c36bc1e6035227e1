#pragma once

#include <functional>

namespace platform {

// Runs the game's frames. On the desktop a loop that waits out each frame's target
// length (frameSeconds() <= 0: no waiting); in the page, the browser calls one frame
// per display refresh (frames that wait for nothing: as many as fit a slice of it) and
// RunFrames returns at once, before any frame has run.
// Either way finish() runs once after the last frame (the first frame() that returns
// false); the desktop returns its status, the page passes it to the page's
// Module.onGameFinished.
struct FrameLoop {
    std::function<bool()> frame;           // false: that was the last frame
    std::function<double()> frameSeconds;  // the length a frame aims at
    std::function<int()> finish;
};

// The status of finish() on the desktop; 0 in the page, where the frames run later.
int RunFrames(FrameLoop loop);

}  // namespace platform
