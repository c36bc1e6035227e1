/*
 * Answers frame rate questions on the desktop, asking SDL for the display's rate and keeping the
 * target rate that CheckedFrameRate returns.
 */
#include "platform/services/DesktopPlatformInfo.h"

#include <SDL.h>

namespace platform {

namespace {
constexpr int kFallbackRefreshRate = 60;
}

DesktopPlatformInfo::DesktopPlatformInfo(Log& log, PlatformKind kind) : log_(log), kind_(kind) {}

int DesktopPlatformInfo::DisplayRefreshRate() const {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return kFallbackRefreshRate;
    SDL_DisplayMode mode{};
    // SDL gives a rate of 0 when it is unknown, so success alone is not enough.
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0 || mode.refresh_rate <= 0)
        return kFallbackRefreshRate;
    return mode.refresh_rate;
}

void DesktopPlatformInfo::SetTargetFrameRate(int framesPerSecond) {
    targetFrameRate_ = CheckedFrameRate(framesPerSecond, log_);
}

}  // namespace platform
