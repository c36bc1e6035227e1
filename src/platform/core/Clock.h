#pragma once

namespace platform {

// A local calendar date and wall-clock time, to the second.
struct LocalDateTime {
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..60 (a leap second)

    bool operator==(const LocalDateTime&) const = default;
};

// Real time, which no pause or time scale touches, and the local date and time.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the clock started; never goes backwards.
    virtual double RealSeconds() const = 0;
    virtual LocalDateTime LocalNow() const = 0;
};

}  // namespace platform
