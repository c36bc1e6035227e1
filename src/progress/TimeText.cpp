/*
 * Turns timer values into text in three ways, none of which adds a unit.
 */
#include "progress/TimeText.h"

#include <charconv>
#include <cmath>

namespace varnok {

std::string RoundedText(float value) {
    long rounded = std::lround(value);
    return std::to_string(rounded);
}

std::string CutText(float value) { return std::to_string(static_cast<long>(std::trunc(value))); }

std::string PlainText(float value) {
    char buffer[32];
    // to_chars writes no terminating null, so the string is built up to end: 10.5 gives "10.5" and
    // 10 gives "10".
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace varnok
