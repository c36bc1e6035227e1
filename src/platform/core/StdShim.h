#pragma once

// The few standard library parts that the web toolchain's C++ library (libc++ 13) lacks,
// under names of our own: the coroutine types, which it has only under std::experimental,
// and to_chars/from_chars for float, which it has only for whole numbers. Everywhere
// else they are the standard ones.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define VARNOK_SHIM_FLOAT_CHARS 1
#include <experimental/coroutine>
#else
#include <coroutine>
#endif

namespace shim {

// The float conversions of the web build, on every build so that they are tested against
// the standard ones.
namespace fallback {

// A float in the standard's general form: an optional '-', digits with an optional point
// and exponent, or inf/infinity/nan; no leading space or '+'; "0x..." reads as the 0.
inline std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    char text[64];
    size_t length = static_cast<size_t>(last - first);
    if (length >= sizeof text) length = sizeof text - 1;
    std::memcpy(text, first, length);
    text[length] = '\0';
    const char* digits = text[0] == '-' ? text + 1 : text;
    if (*digits == '\0' || *digits == '+' || *digits == '-' ||
        std::isspace(static_cast<unsigned char>(*digits)))
        return {first, std::errc::invalid_argument};
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        value = text[0] == '-' ? -0.0f : 0.0f;
        return {first + (digits - text) + 1, std::errc()};
    }
    errno = 0;
    char* end = nullptr;
    float parsed = std::strtof(text, &end);
    if (end == text) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text);
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0))
        return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc()};
}

// The shortest text that reads back as the same float.
inline std::to_chars_result FloatToChars(char* first, char* last, float value) {
    char text[64];
    int length = 0;
    if (std::isnan(value)) {
        length = std::snprintf(text, sizeof text, "%s", std::signbit(value) ? "-nan" : "nan");
    } else if (std::isinf(value)) {
        length = std::snprintf(text, sizeof text, "%s", value < 0 ? "-inf" : "inf");
    } else {
        // The fewest significant digits that read back, then fixed or scientific, whichever
        // is shorter (fixed on a tie), as the standard chooses.
        int digits = 1;
        for (; digits < 9; ++digits) {
            std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
            if (std::strtof(text, nullptr) == value) break;
        }
        char scientific[32], fixed[64];
        int sciLength = std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1,
                                      static_cast<double>(value));
        int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
        int decimals = std::max(0, digits - 1 - exponent);
        int fixedLength =
            std::snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(value));
        const bool useFixed = fixedLength > 0 && fixedLength <= sciLength;
        length = useFixed ? fixedLength : sciLength;
        std::memcpy(text, useFixed ? fixed : scientific, static_cast<size_t>(length));
    }
    if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<size_t>(length));
    return {first + length, std::errc()};
}

}  // namespace fallback

#ifdef VARNOK_SHIM_FLOAT_CHARS

template <class Promise = void>
using coroutine_handle = std::experimental::coroutine_handle<Promise>;
using std::experimental::suspend_always;
using std::experimental::suspend_never;

// Whole numbers as the standard has them.
template <class T>
std::from_chars_result from_chars(const char* first, const char* last, T& value) {
    return std::from_chars(first, last, value);
}
template <class T>
std::to_chars_result to_chars(char* first, char* last, T value) {
    return std::to_chars(first, last, value);
}
inline std::from_chars_result from_chars(const char* first, const char* last, float& value) {
    return fallback::FloatFromChars(first, last, value);
}
inline std::to_chars_result to_chars(char* first, char* last, float value) {
    return fallback::FloatToChars(first, last, value);
}

#else

template <class Promise = void>
using coroutine_handle = std::coroutine_handle<Promise>;
using std::from_chars;
using std::suspend_always;
using std::suspend_never;
using std::to_chars;

#endif

}  // namespace shim
