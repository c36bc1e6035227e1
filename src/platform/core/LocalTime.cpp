/*
 * Shifts, prints, reads and compares wall-clock readings with plain integer arithmetic; no time
 * zone enters into it. To shift one, its date becomes a day count, the whole reading becomes
 * seconds, and the sum is split back by the inverse day-count helper. Printing, parsing and
 * comparing work on the fields directly.
 */
#include "platform/core/LocalTime.h"

#include <cstdio>
#include <tuple>

namespace platform {

namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, int m, int d) {
    // Years run from March here, so a leap day comes last and January and February count with the
    // year before.
    y -= m <= 2;
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    // Days since 1 March: 1 April gives (153 * 1 + 2) / 5 + 1 - 1 = 31.
    long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    // Division truncates towards zero, so negative day counts are shifted first to round down and
    // keep doe within 0 to 146096.
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

}  // namespace

LocalDateTime AddSeconds(const LocalDateTime& time, long long seconds) {
    long long total = DaysFromCivil(time.year, time.month, time.day) * 86400 + time.hour * 3600LL +
                      time.minute * 60LL + time.second + seconds;
    // Rounds down, so rest stays within 0 to 86399: a total of -1 gives day -1 and 23:59:59.
    long long days = total >= 0 ? total / 86400 : (total - 86399) / 86400;
    long long rest = total - days * 86400;
    LocalDateTime out;
    CivilFromDays(days, out.year, out.month, out.day);
    out.hour = static_cast<int>(rest / 3600);
    out.minute = static_cast<int>(rest % 3600 / 60);
    out.second = static_cast<int>(rest % 60);
    return out;
}

std::string FormatLocal(const LocalDateTime& t) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

bool ParseLocal(const std::string& text, LocalDateTime& out) {
    LocalDateTime t;
    // Filled only when text is left over after short fields; sscanf then returns 7 instead of 6
    // and the text is refused.
    char end = 0;
    if (text.size() != 19 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour,
                    &t.minute, &t.second, &end) != 6)
        return false;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
        t.second > 60 || t.hour < 0 || t.minute < 0 || t.second < 0)
        return false;
    // Written only after every check, so a failed parse leaves out unchanged.
    out = t;
    return true;
}

bool Earlier(const LocalDateTime& a, const LocalDateTime& b) {
    return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second) <
           std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second);
}

}  // namespace platform
