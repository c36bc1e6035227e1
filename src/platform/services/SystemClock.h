#pragma once

#include <chrono>

#include "platform/core/Clock.h"

namespace platform {

// The machine's monotonic clock and its local time zone.
class SystemClock : public Clock {
public:
    SystemClock();
    double RealSeconds() const override;
    LocalDateTime LocalNow() const override;

private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace platform
