/*
 * Answers from stored values without asking a display, so a test can switch kind or refresh rate
 * in mid-run; a target frame rate goes through CheckedFrameRate before it is stored.
 */
#pragma once

#include "platform/services/PlatformInfo.h"

namespace platform {

class Log;

// Test and headless double: a chosen kind and refresh rate.
class FixedPlatformInfo : public PlatformInfo {
public:
    FixedPlatformInfo(Log& log, PlatformKind kind, int refreshRate = 60)
        : log_(log), kind_(kind), refreshRate_(refreshRate) {}

    PlatformKind Kind() const override { return kind_; }
    int DisplayRefreshRate() const override { return refreshRate_; }
    int TargetFrameRate() const override { return targetFrameRate_; }
    void SetTargetFrameRate(int framesPerSecond) override {
        targetFrameRate_ = CheckedFrameRate(framesPerSecond, log_);
    }

    void SetKind(PlatformKind kind) { kind_ = kind; }
    // The rate is not checked: zero or a negative value is reported as it stands.
    void SetRefreshRate(int refreshRate) { refreshRate_ = refreshRate; }

private:
    Log& log_;
    PlatformKind kind_;
    int refreshRate_;
    int targetFrameRate_ = kPlatformDefaultFrameRate;
};

}  // namespace platform
