/*
 * Turns a count of seconds into a calendar time. Advance adds to the count; SetLocalNow stores a
 * moment with the count at that time, and LocalNow adds what has passed since, so setting the
 * local time leaves RealSeconds untouched.
 */
#include "platform/services/ManualClock.h"

#include <chrono>
#include <cmath>

namespace platform {

ManualClock::ManualClock(LocalDateTime start) : base_(start) {}

void ManualClock::Advance(double seconds) {
    if (seconds > 0.0) seconds_ += seconds;
}

void ManualClock::SetLocalNow(LocalDateTime now) {
    base_ = now;
    baseAt_ = seconds_;
}

LocalDateTime ManualClock::LocalNow() const {
    using namespace std::chrono;
    // Calendar arithmetic on a time zone free time line: the local time is
    // simply the set moment plus the whole seconds elapsed since.
    const sys_days date{year{base_.year} / month{static_cast<unsigned>(base_.month)} /
                        day{static_cast<unsigned>(base_.day)}};
    // Rounded down, so a second shows only once it is complete: 59.9 s after 12:00:00 reads
    // 12:00:59.
    const auto elapsed = static_cast<long long>(std::floor(seconds_ - baseAt_));
    const sys_seconds moment =
        date + hours{base_.hour} + minutes{base_.minute} + seconds{base_.second} + seconds{elapsed};
    // Splitting off whole days carries over midnight: 2024-12-31 23:59:59 plus 2 s becomes
    // 2025-01-01 00:00:01.
    const sys_days newDate = floor<days>(moment);
    const year_month_day ymd{newDate};
    const hh_mm_ss clock{moment - newDate};
    return {static_cast<int>(ymd.year()),
            static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())),
            static_cast<int>(clock.hours().count()),
            static_cast<int>(clock.minutes().count()),
            static_cast<int>(clock.seconds().count())};
}

}  // namespace platform
