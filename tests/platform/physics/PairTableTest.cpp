#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

#include "platform/physics/PairTable.h"

using platform::PairTable;

TEST(PairTable, KeysIgnoreTheOrderOfThePair) {
    EXPECT_EQ(PairTable::Key(3, 9), PairTable::Key(9, 3));
    EXPECT_NE(PairTable::Key(3, 9), PairTable::Key(3, 8));
}

// Random adds, counts and removals against a std::map: many keys share a home
// slot once the table is full enough, so removals from the middle of long runs
// must leave every later entry findable.
TEST(PairTable, AgreesWithAMapThroughGrowthAndRemovals) {
    PairTable table;
    std::map<std::uint64_t, int> reference;
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> slot(0, 300);
    std::uniform_int_distribution<int> action(0, 2);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t key = PairTable::Key(slot(random), slot(random));
        switch (action(random)) {
            case 0:
            case 1:
                ++table[key];
                ++reference[key];
                break;
            case 2:
                EXPECT_EQ(table.Erase(key), reference.erase(key) > 0);
                break;
        }
        if (i % 1000 == 999) {
            ASSERT_EQ(table.Size(), reference.size());
            for (const auto& [k, count] : reference) {
                int* found = table.Get(k);
                ASSERT_NE(found, nullptr);
                EXPECT_EQ(*found, count);
            }
        }
    }
    table.Clear();
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_FALSE(table.Contains(reference.begin()->first));
}
