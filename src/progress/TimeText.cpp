/*
 * Turns float values into the texts of the timers, each function with its own rule for the
 * fraction.
 */
#include "progress/TimeText.h"

#include <algorithm>
#include <cmath>

#include "platform/core/StdShim.h"

namespace varnok {

std::string RoundedText(float value) {
    long rounded = std::lround(value);
    return std::to_string(rounded);
}

std::string CutText(float value) {
    return std::to_string(static_cast<long>(std::trunc(value)));
}

std::string PlainText(float value) {
    char buffer[32];
    auto [end, ec] = shim::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string ClockText(float seconds) {
    // NaN, infinities and negative times become 0, and the cap is applied before the cast so that
    // the value fits a long; the longest text is "5999:59".
    long whole =
        std::isfinite(seconds) && seconds > 0 ? static_cast<long>(std::min(seconds, 359999.0f)) : 0;
    std::string s = std::to_string(whole % 60);
    return std::to_string(whole / 60) + (s.size() < 2 ? ":0" : ":") + s;
}

}  // namespace varnok
