#pragma once

#include "platform/services/PlatformInfo.h"

namespace platform {

class Log;

// The desktop: the kind is the one the game was asked to run as; the refresh
// rate is the current mode's of the first display, or 60 without video (headless)
// or when the display does not report one.
class DesktopPlatformInfo : public PlatformInfo {
public:
    DesktopPlatformInfo(Log& log, PlatformKind kind);

    PlatformKind Kind() const override { return kind_; }
    int DisplayRefreshRate() const override;
    int TargetFrameRate() const override { return targetFrameRate_; }
    void SetTargetFrameRate(int framesPerSecond) override;

private:
    Log& log_;
    PlatformKind kind_;
    int targetFrameRate_ = kPlatformDefaultFrameRate;
};

}  // namespace platform
