/*
 * Checks that the log finds text anywhere within a line, and that beyond its limit it drops the
 * oldest lines and counts them.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"

TEST(Log, KeepsEveryLineForTests) {
    platform::Log log;
    log.Write("one");
    log.Write("two one");
    EXPECT_EQ(log.Count("one"), 2u);
    EXPECT_FALSE(log.Contains("three"));
}

// A long session keeps the latest lines only, and counts the ones it let go.
TEST(Log, KeepsTheLatestLinesAndCountsTheDropped) {
    platform::Log log;
    const size_t kept = platform::Log::kKeptLines;
    for (size_t i = 0; i < kept; ++i) log.Write("line " + std::to_string(i));
    EXPECT_EQ(log.Dropped(), 0u);
    for (size_t i = kept; i < kept + 500; ++i) log.Error("line " + std::to_string(i));
    ASSERT_EQ(log.Lines().size(), kept);
    EXPECT_EQ(log.Lines().front(), "line 500");
    EXPECT_EQ(log.Lines().back(), "line " + std::to_string(kept + 499));
    EXPECT_EQ(log.Dropped(), 500u);
    EXPECT_FALSE(log.Contains("line 499"));
    log.Clear();
    EXPECT_EQ(log.Dropped(), 0u);
}
