/*
 * Pairs each settings store with each behaviour as a separate test. A behaviour is a write step
 * and a check step, kept apart so that the check can be repeated on a store opened again from the
 * same folder. The stores are made through a table of factories, so a new store or behaviour needs
 * only a new table entry. Each pair gets its own folder and log, and the log must still be empty
 * at the end.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "platform/core/Log.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "support/TempDir.h"

// One table of behaviours, run against every settings store. The SQLite store
// also runs every check again after it was closed and reopened, so each
// behaviour is shown to survive the file.
namespace {

using platform::SettingsStore;
using testing_support::TempDir;

// Compares memory because == would call -0.0 and 0.0 equal and so miss a lost sign.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct Behaviour {
    const char* name;
    // Runs once, on a new and empty store.
    std::function<void(SettingsStore&)> write;
    // Must only read, since for a persistent store it runs a second time after the reopen and has
    // to find the same state.
    std::function<void(SettingsStore&)> check;
};

// Values that a trip through text or rounding could change: fractions with no exact binary form, a
// negative zero, the smallest normal and subnormal numbers, the largest ones and both infinities.
// The index makes the key, so -0.0 is stored as "f3".
const float floats[] = {0.5f,
                        0.1f,
                        1.0f / 3.0f,
                        -0.0f,
                        FLT_MIN,
                        FLT_TRUE_MIN,
                        FLT_MAX,
                        -FLT_MAX,
                        std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity()};

const Behaviour behaviours[] = {
    {"AbsentKeysReadTheDefault", [](SettingsStore&) {},
     [](SettingsStore& store) {
         // With no default given, a missing key reads as 0.
         EXPECT_EQ(store.GetInt("levelAt", 2), 2);
         EXPECT_EQ(store.GetInt("levelAt"), 0);
         EXPECT_EQ(store.GetFloat("musicVolume"), 0.0f);
         EXPECT_EQ(store.GetFloat("musicVolume", 0.5f), 0.5f);
         EXPECT_FALSE(store.HasKey("levelAt"));
     }},
    {"ReadWithTheOtherTypeIsAbsent",
     [](SettingsStore& store) {
         store.SetFloat("musicVolume", 0.25f);
         store.SetInt("NumberOfCoins", 3);
     },
     [](SettingsStore& store) {
         // There is no conversion between the types: the float 0.25 read as an int gives the
         // default 7, not 0. HasKey looks at the key alone, whatever its type.
         EXPECT_EQ(store.GetInt("musicVolume", 7), 7);
         EXPECT_EQ(store.GetInt("musicVolume"), 0);
         EXPECT_EQ(store.GetFloat("musicVolume"), 0.25f);
         EXPECT_EQ(store.GetFloat("NumberOfCoins", 1.5f), 1.5f);
         EXPECT_EQ(store.GetFloat("NumberOfCoins"), 0.0f);
         EXPECT_EQ(store.GetInt("NumberOfCoins"), 3);
         EXPECT_TRUE(store.HasKey("musicVolume"));
         EXPECT_TRUE(store.HasKey("NumberOfCoins"));
     }},
    {"WriteWithTheOtherTypeReplaces",
     [](SettingsStore& store) {
         // A key holds one value of one type. After the float is written, the int 5 must be gone
         // and not remain beside it.
         store.SetInt("intThenFloat", 5);
         store.SetFloat("intThenFloat", 2.5f);
         store.SetFloat("floatThenInt", 2.5f);
         store.SetInt("floatThenInt", 5);
         store.SetInt("ScoreValue", 1);
         store.SetInt("ScoreValue", 2);
     },
     [](SettingsStore& store) {
         EXPECT_EQ(store.GetInt("intThenFloat", -1), -1);
         EXPECT_EQ(store.GetFloat("intThenFloat"), 2.5f);
         EXPECT_EQ(store.GetFloat("floatThenInt", -1.0f), -1.0f);
         EXPECT_EQ(store.GetInt("floatThenInt"), 5);
         EXPECT_EQ(store.GetInt("ScoreValue"), 2);
     }},
    {"DeleteAllClearsBothTypesAndLaterWritesStay",
     [](SettingsStore& store) {
         store.SetInt("NumberOfCoins", 40);
         store.SetFloat("musicVolume", 0.75f);
         store.SetInt("Fireball", 1);
         store.DeleteAll();
         // Written after the clearing, to show that DeleteAll empties the store but does not stop
         // or undo later writes.
         store.SetInt("levelAt", 3);
     },
     [](SettingsStore& store) {
         EXPECT_FALSE(store.HasKey("NumberOfCoins"));
         EXPECT_FALSE(store.HasKey("musicVolume"));
         EXPECT_FALSE(store.HasKey("Fireball"));
         EXPECT_EQ(store.GetInt("NumberOfCoins", 9), 9);
         EXPECT_EQ(store.GetFloat("musicVolume", 0.5f), 0.5f);
         EXPECT_EQ(store.GetInt("levelAt"), 3);
     }},
    {"KeysAreExactCaseAndSpacesIncluded",
     [](SettingsStore& store) {
         // The first three differ only in a capital or a trailing space and must stay three keys.
         // The empty string is a valid key too.
         store.SetInt("levelAt", 3);
         store.SetInt("LevelAt", 4);
         store.SetInt("levelAt ", 5);
         store.SetInt("", 6);
         store.SetInt("Öl-Kugel", 7);
     },
     [](SettingsStore& store) {
         EXPECT_EQ(store.GetInt("levelAt"), 3);
         EXPECT_EQ(store.GetInt("LevelAt"), 4);
         EXPECT_EQ(store.GetInt("levelAt "), 5);
         EXPECT_EQ(store.GetInt(""), 6);
         EXPECT_EQ(store.GetInt("Öl-Kugel"), 7);
         // Case must not be folded outside ASCII either, so the lower-case spelling is absent.
         EXPECT_EQ(store.GetInt("öl-kugel", -1), -1);
         EXPECT_FALSE(store.HasKey("LEVELAT"));
         EXPECT_FALSE(store.HasKey("levelat"));
     }},
    {"KeysThatLookLikeSqlAreJustKeys",
     [](SettingsStore& store) {
         store.SetInt("x', 'int', 1); DROP TABLE settings; --", 11);
         store.SetInt("quote\"d", 12);
         // The length is given because a plain C string would end at the zero byte. The 10 counts
         // 3 letters, the zero byte and 6 more letters.
         store.SetInt(std::string("nul\0inside", 10), 13);
         // What the key above would become if it were cut at its zero byte. The two must keep
         // their own values, 13 and 14.
         store.SetInt("nul", 14);
     },
     [](SettingsStore& store) {
         EXPECT_EQ(store.GetInt("x', 'int', 1); DROP TABLE settings; --"), 11);
         EXPECT_EQ(store.GetInt("quote\"d"), 12);
         EXPECT_EQ(store.GetInt(std::string("nul\0inside", 10)), 13);
         EXPECT_EQ(store.GetInt("nul"), 14);
         EXPECT_FALSE(store.HasKey("x"));
     }},
    {"IntegersKeepTheirWholeRange",
     [](SettingsStore& store) {
         store.SetInt("min", INT_MIN);
         store.SetInt("max", INT_MAX);
         store.SetInt("minusOne", -1);
         store.SetInt("zero", 0);
     },
     [](SettingsStore& store) {
         // The default 1 is none of the stored values, so a lost entry cannot pass as a correct
         // read.
         EXPECT_EQ(store.GetInt("min", 1), INT_MIN);
         EXPECT_EQ(store.GetInt("max", 1), INT_MAX);
         EXPECT_EQ(store.GetInt("minusOne", 1), -1);
         EXPECT_EQ(store.GetInt("zero", 1), 0);
         // A stored 0 is a real entry, different from a missing key that reads as 0.
         EXPECT_TRUE(store.HasKey("zero"));
     }},
    {"FloatsComeBackBitForBit",
     [](SettingsStore& store) {
         for (size_t i = 0; i < std::size(floats); ++i)
             store.SetFloat("f" + std::to_string(i), floats[i]);
         // Kept out of the table because a NaN is only required to come back as some NaN, not with
         // the same bits.
         store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
     },
     [](SettingsStore& store) {
         for (size_t i = 0; i < std::size(floats); ++i) {
             // 99 is not in the table, so a missing key shows up as a mismatch.
             float read = store.GetFloat("f" + std::to_string(i), 99.0f);
             EXPECT_TRUE(SameBits(read, floats[i]))
                 << "f" << i << ": wrote " << floats[i] << ", read " << read;
         }
         EXPECT_TRUE(store.HasKey("nan"));
         EXPECT_TRUE(std::isnan(store.GetFloat("nan", 1.0f)));
     }},
};

struct StoreKind {
    const char* name;
    // Makes the store on folder; reopening gives the same store again, or null when it keeps
    // nothing.
    std::function<std::unique_ptr<SettingsStore>(const std::string& folder, platform::Log& log)>
        make;
    // Decides whether the check is repeated after a reopen; a store that keeps nothing would fail
    // it.
    bool persistent;
};

const StoreKind storeKinds[] = {
    {"Memory",
     [](const std::string&, platform::Log&) { return std::make_unique<platform::MemoryStore>(); },
     false},
    {"Sqlite",
     [](const std::string& folder, platform::Log& log) {
         return std::make_unique<platform::SqliteStore>(folder, log);
     },
     true},
};

// The parameter is a pair of indexes, first into storeKinds and then into behaviours.
class SettingsStoreBehaviour : public testing::TestWithParam<std::tuple<size_t, size_t>> {};

TEST_P(SettingsStoreBehaviour, Holds) {
    const StoreKind& kind = storeKinds[std::get<0>(GetParam())];
    const Behaviour& behaviour = behaviours[std::get<1>(GetParam())];
    TempDir folder;
    platform::Log log;
    {
        // The block ends the store's life before the next one opens the same folder, so the second
        // check sees only what was written to the file.
        auto store = kind.make(folder.path.string(), log);
        behaviour.write(*store);
        behaviour.check(*store);
    }
    if (kind.persistent) {
        SCOPED_TRACE("after reopening");
        auto store = kind.make(folder.path.string(), log);
        behaviour.check(*store);
    }
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

// Two stores with eight behaviours give 16 tests. The ranges come from the table sizes, so a new
// entry is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(EveryStore, SettingsStoreBehaviour,
                         testing::Combine(testing::Range<size_t>(0, std::size(storeKinds)),
                                          testing::Range<size_t>(0, std::size(behaviours))),
                         [](const testing::TestParamInfo<std::tuple<size_t, size_t>>& info) {
                             // Gives names such as Sqlite_FloatsComeBackBitForBit. GoogleTest
                             // wants them unique and made of letters, digits and underscores, so
                             // the names in both tables must keep to that.
                             return std::string(storeKinds[std::get<0>(info.param)].name) + "_" +
                                    behaviours[std::get<1>(info.param)].name;
                         });

}  // namespace
