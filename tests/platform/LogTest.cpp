/*
 * Written lines are kept; Count and Contains match text inside them.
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
