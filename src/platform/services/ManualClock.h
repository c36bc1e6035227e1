#pragma once

#include "platform/core/Clock.h"

namespace platform {

// A clock that moves only when told: tests and headless runs advance it by each
// frame's length, so runs repeat exactly. Its local time starts at a set
// moment and moves on with the real seconds.
class ManualClock : public Clock {
public:
    explicit ManualClock(LocalDateTime start = {2024, 1, 1, 12, 0, 0});

    double RealSeconds() const override { return seconds_; }
    LocalDateTime LocalNow() const override;

    // Negative amounts are ignored: real time never runs backwards.
    void Advance(double seconds);
    // From now on the local time reads `now`, moving on as before.
    void SetLocalNow(LocalDateTime now);

private:
    double seconds_ = 0.0;
    LocalDateTime base_;
    double baseAt_ = 0.0;
};

}  // namespace platform
