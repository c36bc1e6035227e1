#pragma once

// The few standard library parts that the web toolchain's C++ library (libc++ 13) lacks,
// under names of our own: the coroutine types, which it has only under std::experimental,
// and to_chars/from_chars for float, which it has only for whole numbers. Everywhere
// else they are the standard ones.

#include <charconv>
#include <system_error>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <experimental/coroutine>
#else
#include <coroutine>
#endif

namespace shim {

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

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

// A float in the standard's general form: an optional '-', digits with an optional point
// and exponent, or inf/infinity/nan; no leading space, '+' or "0x" (which reads as 0).
inline std::from_chars_result from_chars(const char* first, const char* last, float& value) {
    char text[64];
    size_t length = static_cast<size_t>(last - first);
    if (length >= sizeof text) length = sizeof text - 1;
    std::memcpy(text, first, length);
    text[length] = '\0';
    const char* digits = text[0] == '-' ? text + 1 : text;
    if (*digits == '\0' || *digits == '+' || *digits == '-' || std::isspace(
                                                                   static_cast<unsigned char>(*digits)))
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
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc()};
}

// The shortest text that reads back as the same float.
inline std::to_chars_result to_chars(char* first, char* last, float value) {
    char text[64];
    int length = 0;
    if (std::isnan(value)) {
        length = std::snprintf(text, sizeof text, "%s", std::signbit(value) ? "-nan" : "nan");
    } else {
        for (int precision = 1; precision <= 9; ++precision) {
            length = std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
            if (std::strtof(text, nullptr) == value) break;
        }
    }
    if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<size_t>(length));
    return {first + length, std::errc()};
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
