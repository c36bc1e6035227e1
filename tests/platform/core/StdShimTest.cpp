#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "platform/core/StdShim.h"

// The web build reads and writes floats with the fallback conversions; they must agree with
// the standard library's wherever the game's text can go.

namespace {

TEST(StdShim, ReadsFloatsAsTheStandardDoes) {
    const char* const texts[] = {"1.5",   "-0.25",  "1e3",   "12.",   ".5",  "3.14xyz",
                                 "1e999", "-1e999", "1e-40", "1e-60", "inf", "-infinity",
                                 "nan",   "0x1p3",  "-0x10", "",      "-",   "+1",
                                 " 1",    "abc",    "e5",    "1e",    "1e+", "0.016666668"};
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        const char* end = text + std::strlen(text);
        float expected = 7.0f, actual = 7.0f;
        auto want = std::from_chars(text, end, expected);
        auto got = shim::fallback::FloatFromChars(text, end, actual);
        EXPECT_EQ(got.ec, want.ec);
        EXPECT_EQ(got.ptr - text, want.ptr - text) << "where the number ends";
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(actual));
        else
            EXPECT_EQ(actual, expected) << "the value, or the one left untouched on failure";
    }
}

TEST(StdShim, WritesFloatsThatReadBackTheSame) {
    // Texts the game shows: these come out exactly as the standard writes them.
    const float shown[] = {0.0f, -0.0f, 0.5f, 1.25f, 12.5f, 100000.0f, 0.1f, 3.1f, -2.75f, 60.0f};
    for (float value : shown) {
        char want[32], got[32];
        auto w = std::to_chars(want, want + sizeof want, value);
        auto g = shim::fallback::FloatToChars(got, got + sizeof got, value);
        ASSERT_EQ(g.ec, std::errc());
        EXPECT_EQ(std::string(got, g.ptr), std::string(want, w.ptr));
    }
    // Any float, tiny, huge or in between: the text reads back as the same bits, and is the
    // standard's.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 20000; ++i) {
        std::uint32_t word = bits(random);
        float value;
        std::memcpy(&value, &word, sizeof value);
        if (!std::isfinite(value)) continue;
        char text[32];
        auto written = shim::fallback::FloatToChars(text, text + sizeof text, value);
        ASSERT_EQ(written.ec, std::errc());
        float back = 0;
        auto read = std::from_chars(text, written.ptr, back);
        ASSERT_EQ(read.ec, std::errc()) << std::string(text, written.ptr);
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << std::string(text, written.ptr);
        char want[32];
        auto w = std::to_chars(want, want + sizeof want, value);
        EXPECT_EQ(std::string(text, written.ptr), std::string(want, w.ptr))
            << "as short as the standard's";
    }
    char small[3];
    EXPECT_EQ(shim::fallback::FloatToChars(small, small + sizeof small, 0.125f).ec,
              std::errc::value_too_large);
}

}  // namespace
