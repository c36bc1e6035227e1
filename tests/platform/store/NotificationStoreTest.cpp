/*
 * Checks the SQLite store for notifications, which shares one database file with the settings
 * store. The tests write through the store, close it and read it back, or change the file over a
 * separate SQLite connection to make states the store's own interface cannot produce. They cover
 * what survives a reopen, a damaged row, a file that cannot be opened, and a listing that must
 * leave the file untouched.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "platform/core/Log.h"
#include "platform/store/SqliteNotificationStore.h"
#include "platform/store/SqliteStore.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

// Builds a notification that differs only in title and time. Its text holds quotes and SQL, so it
// comes back whole only if the store treats it as data and not as part of a statement.
ScheduledNotification At(const std::string& title, LocalDateTime when) {
    ScheduledNotification n;
    n.channel = "channel_id";
    n.title = title;
    n.text = "it's \"quoted\"; DROP TABLE settings; --";
    n.smallIcon = "icon";
    n.largeIcon = "logo";
    n.fireTime = when;
    return n;
}

// The inner block destroys both stores before they are made again, so the second half reads what
// reached the file and not what was in memory.
TEST(SqliteNotificationStoreTest, KeepsChannelsAndPendingNotificationsBesideTheSettingsAcrossRuns) {
    testing_support::TempDir data;
    Log log;
    {
        SqliteStore settings(data.path.string(), log);
        settings.SetInt("NumberOfCoins", 12);
        // Opens the very file the settings store uses, so the two must get along with each other's
        // tables.
        SqliteNotificationStore store(settings.Path(), log);
        ASSERT_TRUE(store.Persistent());
        store.SaveChannel({"channel_id", "Default Channel", "Generic notification", 3});
        store.SaveChannel(
            {"channel_id", "Default Channel", "Generic notification", 4});  // replaced, not added
        long long later = store.Add(At("later", {2024, 5, 2, 9, 0, 0}));
        store.Add(At("sooner", {2024, 5, 1, 21, 0, 0}));
        store.Add(At("gone", {2024, 5, 1, 22, 0, 0}));
        // Relies on ids being handed out one after another: "later" has the first, "sooner" the
        // next, and "gone" the first plus 2.
        store.Remove({later + 2});
    }
    SqliteStore settings(data.path.string(), log);
    EXPECT_EQ(settings.GetInt("NumberOfCoins", 0), 12);
    SqliteNotificationStore store(settings.Path(), log);
    std::vector<ScheduledNotification> pending = store.Pending();
    // Has to stop the test on a wrong size, because the lines below index both entries. They were
    // added in the opposite order to their fire times.
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].title, "sooner");  // by fire time
    EXPECT_EQ(pending[1].title, "later");
    EXPECT_EQ(pending[1].text, "it's \"quoted\"; DROP TABLE settings; --");
    EXPECT_EQ(pending[1].fireTime, (LocalDateTime{2024, 5, 2, 9, 0, 0}));
    ASSERT_EQ(store.Channels().size(), 1u);
    EXPECT_EQ(store.Channels()[0].importance, 4);
    // Finding the notification tables in its file must not make the settings store report it as
    // damaged.
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("damaged"), std::string::npos) << line;
}

TEST(SqliteNotificationStoreTest, AnUnreadableFireTimeIsLoggedOnceAndDropped) {
    testing_support::TempDir data;
    Log log;
    SqliteStore settings(data.path.string(), log);
    SqliteNotificationStore store(settings.Path(), log);
    store.Add(At("good", {2024, 5, 1, 21, 0, 0}));
    // A direct connection is needed here, as Add takes a LocalDateTime and could not write the
    // word "soon" as a time.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(settings.Path().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(
            db,
            "INSERT INTO notifications (channel, title, body, small_icon, large_icon, fire_time) "
            "VALUES ('channel_id', 'bad', '', '', '', 'soon')",
            nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    ASSERT_EQ(store.Pending().size(), 1u);
    // The second read is deliberate: the bad row must stay away, and it must not be logged again.
    ASSERT_EQ(store.Pending().size(), 1u);
    int logged = 0;
    // Adds 1 for each line that holds the message, so a repeat on the second read would give 2.
    for (const std::string& line : log.Lines())
        logged += line.find("unreadable fire time \"soon\"") != std::string::npos;
    EXPECT_EQ(logged, 1);
}

TEST(SqliteNotificationStoreTest, AFileThatCannotBeOpenedIsLoggedAndTheStoreGoesOnInMemory) {
    testing_support::TempDir data;
    Log log;
    // SQLite creates a missing file but not a missing folder, which makes this path fail to open.
    SqliteNotificationStore store((data.path / "missing-folder" / "settings.db").string(), log);
    EXPECT_FALSE(store.Persistent());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("settings.db: cannot open it"), std::string::npos)
        << log.Lines()[0];
    // Channels and notifications must both still work for the rest of the run, though nothing is
    // kept in a file.
    store.SaveChannel({"channel_id", "Default Channel", "Generic notification", 3});
    store.Add(At("kept", {2024, 5, 1, 21, 0, 0}));
    EXPECT_EQ(store.Pending().size(), 1u);
    EXPECT_EQ(store.Channels().size(), 1u);
}

}  // namespace

// Listing reads the file and writes nothing: also a store a newer version wrote,
// which the settings store only reads.
TEST(SqliteNotificationStoreTest, PendingAreReadWithoutWritingAlsoFromANewerStore) {
    testing_support::TempDir folder;
    const std::string path = folder.File("settings.db");
    std::vector<ScheduledNotification> pending;
    // An empty string means success. A missing file counts as an empty list, and asking must not
    // create it.
    EXPECT_EQ(SqliteNotificationStore::ReadPending(path, pending), "");  // no file: none
    EXPECT_TRUE(pending.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
    {
        Log log;
        SqliteStore settings(folder.path.string(), log);
        SqliteNotificationStore store(settings.Path(), log);
        store.Add({0, "channel_id", "Come back", "The ogre waits", "", "", {2030, 5, 1, 9, 0, 0}});
        store.Add({0, "channel_id", "Still here", "", "", "", {2030, 4, 1, 9, 0, 0}});
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Marks the file as written by a newer version. The stores above were closed first, so this
    // connection has the file to itself.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // Taken after the version change, so the comparison below covers only what the listing itself
    // does.
    const std::string bytes = folder.ReadFile("settings.db");

    ASSERT_EQ(SqliteNotificationStore::ReadPending(path, pending), "");
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].title, "Still here");  // by fire time
    EXPECT_EQ(pending[1].text, "The ogre waits");
    EXPECT_EQ(folder.ReadFile("settings.db"), bytes);

    // Text where the database header should be, so SQLite refuses the file. The error must come
    // back as a message that begins with the path.
    folder.WriteFile("settings.db", std::string(4096, 'x'));
    std::string error = SqliteNotificationStore::ReadPending(path, pending);
    EXPECT_NE(error.find(path + ": cannot read the notifications"), std::string::npos) << error;
}
