#pragma once

#include <string>

#include "platform/core/Clock.h"

namespace platform {

// The wall-clock reading `seconds` later (earlier when negative), by the calendar.
LocalDateTime AddSeconds(const LocalDateTime& time, long long seconds);
// "YYYY-MM-DD HH:MM:SS": sorts as the times do.
std::string FormatLocal(const LocalDateTime& time);
// The reverse of FormatLocal; false for any other text.
bool ParseLocal(const std::string& text, LocalDateTime& out);
bool Earlier(const LocalDateTime& a, const LocalDateTime& b);

}  // namespace platform
