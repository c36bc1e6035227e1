/*
 * Exercises the settings store through its public calls, and checks the result from outside with
 * separate SQLite connections, raw file bytes and the log. Most tests run a store in an inner
 * scope so that its destructor finishes writing, then open the same folder again and compare what
 * comes back. The helpers write real stores, run SQL on the file, read back a single value or make
 * repeatable garbage; the parameterised tests feed damaged files through one shared check. Failing
 * writes are provoked with a lock held by a second connection, a folder that cannot be made, or a
 * child process without write permission. What the store logs is part of the contract, so many
 * tests count lines as well as values.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::SqliteStore;
using testing_support::TempDir;

// These are the leading parts of log lines. Tests append the file's path where the line should
// name it, and leave it off where just the kind of event is counted, so a rewording in the store
// has to be matched here.
const char* const damagedLine = "Settings store damaged, moved aside: ";
const char* const newerLine = "Settings store written by a newer version, used read-only: ";
const char* const writeFailedLine = "Settings store write failed: ";

// Runs sql on the file with a connection of the test's own, closed afterwards.
void Exec(const std::string& path, const std::string& sql) {
    // The message is copied out and the connection closed before the result is asserted, because a
    // fatal assertion returns at once and would otherwise leave the file open under the store
    // tested next. That return leaves just this helper; the calling test carries on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Returns the first column of the first row as text. No row, a NULL, a file that will not open and
// SQL that does not compile all give an empty string, so an expected empty result cannot tell
// these apart. The read-only open also means that a missing file is not created by looking at it.
std::string QueryText(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            if (const unsigned char* text = sqlite3_column_text(statement, 0))
                result = reinterpret_cast<const char*>(text);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

// The generator is seeded by the caller and its sequence is fixed by the C++ standard, so a given
// count and seed produce the same garbage on every run and a failure can be repeated.
std::string RandomBytes(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xff);
    return bytes;
}

// A real store file of several pages.
void WriteRealStore(const std::string& folder) {
    // The store is destroyed on return, so its log has been copied into settings.db before the
    // callers read that file's bytes. The long key names are there for bulk: 400 of them spread
    // the table over several pages.
    platform::Log log;
    SqliteStore store(folder, log);
    for (int i = 0; i < 400; ++i)
        store.SetInt("bullet-entry-with-a-long-name-" + std::to_string(i), i);
}

// Follows symbolic links, so a link whose target is gone counts as absent.
bool Exists(const std::string& path) {
    return fs::exists(path);
}

// The value the file holds for key, as text, read by a connection of the test's own.
std::string Held(const std::string& path, const std::string& key) {
    // The key is pasted into the SQL unescaped, so it must not contain a single quote. Since this
    // is another connection, it sees committed values and nothing that the store still holds in
    // memory alone.
    return QueryText(path, "SELECT value FROM settings WHERE key = '" + key + "'");
}

// Two levels of the path are missing at first, so the store has to create the whole chain and not
// just the last folder.
TEST(SqliteStore, KeepsItsFileInTheDataFolderAndCreatesMissingFolders) {
    TempDir temp;
    std::string folder = temp.File("deep/er/data");
    platform::Log log;
    {
        SqliteStore store(folder, log);
        EXPECT_EQ(store.Path(), folder + "/settings.db");
        EXPECT_TRUE(store.Persistent());
        store.SetInt("NumberOfCoins", 12);
        // Committed at once: another connection sees it while the store is still open.
        EXPECT_EQ(QueryText(store.Path(), "SELECT value FROM settings WHERE key = 'NumberOfCoins'"),
                  "12");
    }
    // Both settings are kept in the database file itself, so a fresh connection reports what the
    // store chose: format version 1 and write-ahead logging.
    EXPECT_EQ(QueryText(folder + "/settings.db", "PRAGMA user_version"), "1");
    EXPECT_EQ(QueryText(folder + "/settings.db", "PRAGMA journal_mode"), "wal");
    SqliteStore reopened(folder, log);
    EXPECT_EQ(reopened.GetInt("NumberOfCoins"), 12);
    EXPECT_TRUE(log.Lines().empty());
}

// SQLite takes a file of zero bytes for an empty database, so this must start normally, with
// nothing logged and nothing moved aside, unlike the damaged files below.
TEST(SqliteStore, AnEmptyFileIsAFreshStore) {
    TempDir folder;
    folder.WriteFile("settings.db", "");
    platform::Log log;
    {
        SqliteStore store(folder.path.string(), log);
        EXPECT_FALSE(store.HasKey("levelAt"));
        store.SetInt("levelAt", 4);
    }
    SqliteStore reopened(folder.path.string(), log);
    EXPECT_EQ(reopened.GetInt("levelAt"), 4);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(Exists(folder.File("settings.db.damaged-1")));
}

// One row of the damage table: the name becomes part of the test's name, and make runs on a new,
// empty folder. An assertion that fails inside make ends that function and not the test that
// called it.
struct DamagedFile {
    const char* name;
    std::function<void(const TempDir&)> make;  // leaves a damaged settings.db in the folder
};

// The rows go from files that are not databases at all to sound databases with the wrong contents.
// The latter open without any SQLite error, so the store has to check the tables and values itself
// to reject them.
const DamagedFile damagedFiles[] = {
    {"TruncatedRealStore",
     [](const TempDir& folder) {
         WriteRealStore(folder.path.string());
         std::string bytes = folder.ReadFile("settings.db");
         // More than three pages are needed so that the cut below removes whole pages and not just
         // the tail of one.
         ASSERT_GT(bytes.size(), 4096u * 3);
         // The extra 100 bytes make the cut fall inside a page: a file of 32768 bytes is cut to
         // 16484, which is four pages of 4096 and 100 bytes of a fifth.
         folder.WriteFile("settings.db", bytes.substr(0, bytes.size() / 2 + 100));
     }},
    {"RandomBytes",
     [](const TempDir& folder) { folder.WriteFile("settings.db", RandomBytes(8192, 7)); }},
    {"TextFile",
     [](const TempDir& folder) {
         folder.WriteFile("settings.db", "NumberOfCoins=10\nmusicVolume=0.5\n");
     }},
    {"HeaderThenGarbage",
     [](const TempDir& folder) {
         // The length of 16 takes in the literal's terminating null, which belongs to SQLite's
         // 16-byte file signature. With 4080 random bytes after it the file is one page of 4096
         // that passes for a database at first glance.
         folder.WriteFile("settings.db",
                          std::string("SQLite format 3", 16) + RandomBytes(4096 - 16, 8));
     }},
    {"RealStoreWithGarbagePages",
     [](const TempDir& folder) {
         WriteRealStore(folder.path.string());
         std::string bytes = folder.ReadFile("settings.db");
         std::string garbage = RandomBytes(4096, 9);
         // Overwrites the third page, at offset 8192, and leaves the first intact. The header and
         // schema therefore still read correctly, and the damage shows only when the store reads
         // further into the file.
         bytes.replace(4096 * 2, garbage.size(), garbage);
         folder.WriteFile("settings.db", bytes);
     }},
    {"SettingsTableOfTheWrongShape",
     [](const TempDir& folder) {
         // The version is the one the store writes, so the file can be rejected only for its
         // columns.
         Exec(folder.File("settings.db"),
              "CREATE TABLE settings (name TEXT, amount REAL); PRAGMA user_version = 1;");
     }},
    {"SettingsTableMissing",
     [](const TempDir& folder) {
         Exec(folder.File("settings.db"),
              "CREATE TABLE scores (name TEXT); PRAGMA user_version = 1;");
     }},
    {"SomeoneElsesDatabase",
     [](const TempDir& folder) {
         // The version stays at SQLite's default of 0, as in a new empty file. What tells this
         // from a fresh store is that a table is already there.
         Exec(folder.File("settings.db"), "CREATE TABLE notes (text TEXT);");
     }},
    {"ValueOfTheWrongType",
     [](const TempDir& folder) {
         // The value column is declared without a type, so SQLite keeps the text 'three' as text
         // beside the kind 'int'. The valid NumberOfCoins row must not survive either: one bad row
         // condemns the file.
         Exec(
             folder.File("settings.db"),
             "CREATE TABLE settings (key TEXT NOT NULL PRIMARY KEY, kind TEXT NOT NULL, value);"
             "INSERT INTO settings VALUES ('NumberOfCoins', 'int', 5), ('levelAt', 'int', 'three');"
             "PRAGMA user_version = 1;");
     }},
    {"IntegerOutOfRange",
     [](const TempDir& folder) {
         // SQLite integers have 64 bits, so 4294967296, which is 2 to the power 32, is stored
         // exactly. Narrowed to 32 bits without a range check it would turn into 0 and pass as an
         // ordinary value.
         Exec(folder.File("settings.db"),
              "CREATE TABLE settings (key TEXT NOT NULL PRIMARY KEY, kind TEXT NOT NULL, value);"
              "INSERT INTO settings VALUES ('NumberOfCoins', 'int', 4294967296);"
              "PRAGMA user_version = 1;");
     }},
};

// GoogleTest finds this by argument lookup, so it has to stay in the same namespace as
// DamagedFile. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const DamagedFile& file, std::ostream* out) {
    *out << file.name;
}

class SqliteStoreDamagedFile : public testing::TestWithParam<DamagedFile> {};

TEST_P(SqliteStoreDamagedFile, IsMovedAsideWithItsJournalsAndAFreshStoreStarts) {
    TempDir folder;
    GetParam().make(folder);
    std::string path = folder.File("settings.db");
    // Written after make has closed its own connections, so that no closing connection can remove
    // or replace these journals before the store meets them.
    folder.WriteFile("settings.db-wal", RandomBytes(1000, 1));
    folder.WriteFile("settings.db-shm", RandomBytes(32768, 2));
    // Copies are taken before the store opens, to prove later that the files were moved aside byte
    // for byte and not repaired or rewritten on the way.
    std::string damaged = folder.ReadFile("settings.db");
    std::string damagedWal = folder.ReadFile("settings.db-wal");

    platform::Log log;
    {
        SqliteStore store(folder.path.string(), log);
        EXPECT_TRUE(store.Persistent());
        EXPECT_EQ(log.Count(damagedLine + path), 1u) << testing::PrintToString(log.Lines());
        EXPECT_FALSE(store.HasKey("NumberOfCoins"));  // nothing half-read
        store.SetInt("NumberOfCoins", 3);
        store.SetFloat("musicVolume", 0.25f);
    }
    EXPECT_EQ(folder.ReadFile("settings.db.damaged-1"), damaged);
    EXPECT_EQ(folder.ReadFile("settings.db.damaged-1-wal"), damagedWal);
    EXPECT_TRUE(Exists(path + ".damaged-1-shm"));

    // The line about the damage is expected from the first open only. Clearing it lets the last
    // check show that the replacement file opens without complaint.
    log.Clear();
    SqliteStore reopened(folder.path.string(), log);
    EXPECT_EQ(reopened.GetInt("NumberOfCoins"), 3);
    EXPECT_EQ(reopened.GetFloat("musicVolume"), 0.25f);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

// The names become test name suffixes, so they must be unique and hold only letters, digits and
// underscores; GoogleTest rejects a space or a dash.
INSTANTIATE_TEST_SUITE_P(Table, SqliteStoreDamagedFile, testing::ValuesIn(damagedFiles),
                         [](const testing::TestParamInfo<DamagedFile>& info) {
                             return info.param.name;
                         });

// Number 1 is taken by a file and number 2 by a journal alone, so the first free number is 3.
// Using number 2 would put the stray journal beside a database that it does not belong to.
TEST(SqliteStore, ADamagedFileNeverReplacesOneMovedAsideEarlier) {
    TempDir folder;
    std::string path = folder.File("settings.db");
    folder.WriteFile("settings.db.damaged-1", "first");
    folder.WriteFile("settings.db.damaged-2-wal", "second's journal");
    folder.WriteFile("settings.db", "third");
    platform::Log log;
    SqliteStore store(folder.path.string(), log);
    EXPECT_EQ(folder.ReadFile("settings.db.damaged-1"), "first");
    EXPECT_EQ(folder.ReadFile("settings.db.damaged-2-wal"), "second's journal");
    EXPECT_FALSE(Exists(path + ".damaged-2"));
    EXPECT_EQ(folder.ReadFile("settings.db.damaged-3"), "third");
    EXPECT_TRUE(log.Contains(path + ".damaged-3"));
}

// Damage that only a later statement meets: the file and its journals are
// garbled under an open store. The values in memory were read whole, so the
// fresh file gets every one of them.
TEST(SqliteStore, DamageFoundByALaterWriteMovesTheFileAsideAndKeepsTheValues) {
    TempDir folder;
    std::string path = folder.File("settings.db");
    platform::Log log;
    {
        SqliteStore store(folder.path.string(), log);
        store.SetInt("levelAt", 5);
        store.SetFloat("musicVolume", 0.75f);
    }
    {
        SqliteStore store(folder.path.string(), log);
        // This write makes sure that the log and the shared memory exist with contents, since the
        // loop below opens files without creating them.
        store.SetInt("NumberOfDeaths", 2);
        for (const char* file : {"", "-wal", "-shm"}) {
            std::string name = path + file;
            // The mode r+b overwrites in place without truncating or replacing the file, so the
            // store's open handles see the garbage. A newly created file under the same name would
            // leave them on the old, intact one.
            std::FILE* garble = std::fopen(name.c_str(), "r+b");
            ASSERT_NE(garble, nullptr) << name;
            // The shared memory is zeroed and not randomised. SQLite treats a zeroed index header
            // as not initialised and goes back to the log and the file, both of which are garbage
            // by now.
            std::string bytes = std::string(file) == "-shm" ? std::string(fs::file_size(name), '\0')
                                                            : RandomBytes(fs::file_size(name), 3);
            std::fwrite(bytes.data(), 1, bytes.size(), garble);
            std::fclose(garble);
        }
        // Shows that garbling alone goes unnoticed, so the line counted below must come from the
        // write that follows.
        ASSERT_TRUE(log.Lines().empty());
        store.SetInt("NumberOfCoins", 9);
        EXPECT_EQ(log.Count(damagedLine + path), 1u) << testing::PrintToString(log.Lines());
        EXPECT_TRUE(store.Persistent());
        EXPECT_EQ(store.GetInt("NumberOfCoins"), 9);
        EXPECT_EQ(store.GetInt("levelAt"), 5);
    }
    EXPECT_TRUE(Exists(path + ".damaged-1"));
    log.Clear();
    SqliteStore reopened(folder.path.string(), log);
    EXPECT_EQ(reopened.GetInt("levelAt"), 5);
    EXPECT_EQ(reopened.GetFloat("musicVolume"), 0.75f);
    // This value was written in the same run that was garbled and levelAt in the run before it, so
    // both the loaded values and the later ones have to be carried into the fresh file.
    EXPECT_EQ(reopened.GetInt("NumberOfDeaths"), 2);
    EXPECT_EQ(reopened.GetInt("NumberOfCoins"), 9);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

class SqliteStoreNewerFile : public testing::Test {
protected:
    // A store file as this version writes it, then marked as written by a newer one.
    void SetUp() override {
        {
            // The store must be closed before the version is changed and the bytes are read, so
            // that the snapshot in bytes is the complete file with nothing left in a log.
            platform::Log log;
            SqliteStore store(folder.path.string(), log);
            store.SetInt("NumberOfCoins", 30);
            store.SetFloat("musicVolume", 0.8f);
        }
        Exec(path, "PRAGMA user_version = 2;");
        bytes = folder.ReadFile("settings.db");
    }

    // Members are initialised in the order of declaration, and path is built from folder, so
    // folder has to come first.
    TempDir folder;
    std::string path = folder.File("settings.db");
    std::string bytes;
};

// Reads come from the file and changes stay in memory, including a full clear. Afterwards the file
// must match the snapshot byte for byte, and four refused changes must have produced a single line
// about it.
TEST_F(SqliteStoreNewerFile, IsReadButNeverWritten) {
    platform::Log log;
    {
        SqliteStore store(folder.path.string(), log);
        EXPECT_FALSE(store.Persistent());
        EXPECT_EQ(store.GetInt("NumberOfCoins"), 30);
        EXPECT_EQ(store.GetFloat("musicVolume"), 0.8f);
        store.SetInt("NumberOfCoins", 31);
        store.SetInt("ScoreValue", 4);
        EXPECT_EQ(store.GetInt("NumberOfCoins"), 31);  // the game goes on with the copy in memory
        EXPECT_EQ(store.GetInt("ScoreValue"), 4);
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("NumberOfCoins"));
        store.SetFloat("musicVolume", 0.1f);
    }
    EXPECT_EQ(folder.ReadFile("settings.db"), bytes);
    EXPECT_FALSE(Exists(path + ".damaged-1"));
    EXPECT_EQ(log.Count(newerLine + path), 1u);
    EXPECT_EQ(log.Count("this run only"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(log.Count("damaged"), 0u);

    SqliteStore again(folder.path.string(), log);
    EXPECT_EQ(again.GetInt("NumberOfCoins"), 30);
}

TEST_F(SqliteStoreNewerFile, OfAnotherShapeStartsEmptyAndIsNotMovedAside) {
    // The same lack of a settings table counts as damage at version 1. Here the higher version has
    // to be looked at first, so that a file of an unfamiliar layout is left in place instead of
    // being moved aside.
    Exec(path, "DROP TABLE settings; CREATE TABLE settings2 (k, v); PRAGMA user_version = 7;");
    bytes = folder.ReadFile("settings.db");
    platform::Log log;
    {
        SqliteStore store(folder.path.string(), log);
        EXPECT_FALSE(store.HasKey("NumberOfCoins"));
        store.SetInt("NumberOfCoins", 1);
        EXPECT_EQ(store.GetInt("NumberOfCoins"), 1);
    }
    EXPECT_EQ(folder.ReadFile("settings.db"), bytes);
    EXPECT_EQ(log.Count(newerLine + path), 1u);
    EXPECT_FALSE(Exists(path + ".damaged-1"));
}

// Another connection holds the write lock, so the store's writes fail.
TEST(SqliteStore, AFailedWriteIsLoggedOnceStaysReadableAndIsWrittenLater) {
    TempDir folder;
    platform::Log log;
    {
        SqliteStore store(folder.path.string(), log);
        store.SetInt("levelAt", 3);

        sqlite3* blocker = nullptr;
        ASSERT_EQ(sqlite3_open(store.Path().c_str(), &blocker), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock without changing anything. In write-ahead logging
        // readers are not blocked by it, so only the store's writes fail, and the rollback leaves
        // no trace.
        ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        store.SetInt("NumberOfCoins", 5);
        store.SetInt("NumberOfCoins", 6);
        // Clearing while earlier writes are still pending must cancel those too. What is left to
        // write is an empty table plus ScoreValue, which the row count of 2 confirms once
        // EnemyCounter has joined it.
        store.DeleteAll();
        store.SetInt("ScoreValue", 8);
        EXPECT_EQ(log.Count(writeFailedLine), 1u) << testing::PrintToString(log.Lines());
        EXPECT_TRUE(log.Contains("database is locked"));
        EXPECT_FALSE(store.HasKey("levelAt"));
        EXPECT_EQ(store.GetInt("ScoreValue"), 8);
        sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(blocker);

        store.SetInt("EnemyCounter", 1);  // reaches the file, and with it everything left unwritten
        EXPECT_EQ(log.Count(writeFailedLine), 1u);
        EXPECT_EQ(log.Count("Settings store saving again: " + store.Path()), 1u);
        EXPECT_EQ(QueryText(store.Path(), "SELECT count(*) FROM settings"), "2");

        ASSERT_EQ(sqlite3_open(store.Path().c_str(), &blocker), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        store.SetInt("EnemyCounter", 2);
        EXPECT_EQ(log.Count(writeFailedLine), 2u);  // a new failure after a success is logged again
        sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(blocker);
    }
    SqliteStore reopened(folder.path.string(), log);
    EXPECT_FALSE(reopened.HasKey("levelAt"));
    EXPECT_FALSE(reopened.HasKey("NumberOfCoins"));
    EXPECT_EQ(reopened.GetInt("ScoreValue"), 8);
    // Written when the store closed, after the lock was gone.
    EXPECT_EQ(reopened.GetInt("EnemyCounter"), 2);
}

TEST(SqliteStore, ClosingWithAValueItCouldNotWriteIsLogged) {
    TempDir folder;
    platform::Log log;
    // Declared outside the store's scope so that the lock outlives the store: the destructor's
    // last attempt to write has to fail as well. The file then still holds 5, the last value
    // committed before the lock.
    sqlite3* blocker = nullptr;
    {
        SqliteStore store(folder.path.string(), log);
        store.SetInt("NumberOfCoins", 5);
        ASSERT_EQ(sqlite3_open(store.Path().c_str(), &blocker), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        store.SetInt("NumberOfCoins", 6);
    }
    sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(blocker);
    EXPECT_EQ(log.Count(writeFailedLine), 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(log.Count("Settings store closed with changes it could not save: database is locked"),
              1u)
        << testing::PrintToString(log.Lines());
    SqliteStore reopened(folder.path.string(), log);
    EXPECT_EQ(reopened.GetInt("NumberOfCoins"), 5);
}

TEST(SqliteStore, ADataFolderThatCannotBeMadeKeepsTheValuesForTheRun) {
    TempDir temp;
    // A regular file stands where a parent folder is needed, so creating the folder fails even for
    // root, whom permission bits would not stop.
    temp.WriteFile("file", "not a folder");
    platform::Log log;
    SqliteStore store(temp.File("file/data"), log);
    EXPECT_FALSE(store.Persistent());
    store.SetInt("NumberOfCoins", 2);
    store.SetFloat("musicVolume", 0.3f);
    EXPECT_EQ(store.GetInt("NumberOfCoins"), 2);
    EXPECT_EQ(store.GetFloat("musicVolume"), 0.3f);
    EXPECT_EQ(log.Count(writeFailedLine), 1u) << testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains(temp.File("file/data")));
}

// Runs check in a child process that cannot write to the folder: the test
// drops to an unprivileged user when it runs as root.
void RunWithoutWriteAccess(const std::function<bool()>& check) {
    // Permissions are dropped in a child because the change cannot be undone, and the later tests
    // need the rights of the original process.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to be changed before the user, since after setuid the process no longer
        // has the right to change it. Leaving through _exit keeps the child from running the
        // parent's exit handlers or flushing its copied output buffers.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit code 77 is kept apart from 0 and 1, so that being unable to drop privileges reads as a
    // skip and not as a failed check. The skip returns from this helper only; the caller's
    // remaining lines still run.
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot drop to an unprivileged user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's findings are on stderr";
}

TEST(SqliteStore, AReadOnlyFolderIsReadAndWritesStayInMemory) {
    TempDir temp;
    std::string folder = temp.File("data");
    {
        platform::Log log;
        SqliteStore store(folder, log);
        store.SetInt("levelAt", 6);
        store.SetFloat("musicVolume", 0.4f);
    }
    std::string path = folder + "/settings.db";
    std::string bytes = temp.ReadFile("data/settings.db");
    // The unprivileged child needs to pass through the temporary folder to reach the data.
    // Removing write permission from the data folder itself also stops SQLite from creating its
    // side files there.
    chmod(temp.path.string().c_str(), 0755);
    chmod(folder.c_str(), 0555);

    // Expectations that fail in the child would not reach the parent's test result, so the
    // findings are gathered in one bool, returned as the exit code, and explained on stderr.
    RunWithoutWriteAccess([&] {
        platform::Log log;
        SqliteStore store(folder, log);
        bool ok = store.GetInt("levelAt") == 6 && store.GetFloat("musicVolume") == 0.4f;
        store.SetInt("levelAt", 7);
        store.SetInt("NumberOfCoins", 1);
        ok = ok && store.GetInt("levelAt") == 7 && store.GetInt("NumberOfCoins") == 1;
        ok = ok && log.Count(writeFailedLine) == 1 && log.Count("damaged") == 0;
        if (!ok) {
            std::fprintf(stderr, "levelAt %d, log:\n", store.GetInt("levelAt"));
            for (const std::string& line : log.Lines())
                std::fprintf(stderr, "  %s\n", line.c_str());
        }
        return ok;
    });
    EXPECT_EQ(temp.ReadFile("data/settings.db"), bytes);
}

}  // namespace

// A batch reaches the file whole when the outermost batch ends, never in part:
// another connection sees none of it before and all of it after.
// A write of the value a key already holds in the file writes nothing (the game writes
// its defaults on every start); any other value, type or bit pattern is written.
TEST(SqliteStore, WritingTheValueAKeyHoldsWritesNothing) {
    // NaN differs from itself and -0 equals 0 under ==, so a plain comparison would rewrite the
    // first on every start and lose the second. Those two rows hold the store to comparing bit
    // patterns.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        std::function<void(SqliteStore&)> first, again;
        bool writes;
        std::string held;
    } cases[] = {
        {"the same int", [](SqliteStore& s) { s.SetInt("k", 7); },
         [](SqliteStore& s) { s.SetInt("k", 7); }, false, "7"},
        {"another int", [](SqliteStore& s) { s.SetInt("k", 7); },
         [](SqliteStore& s) { s.SetInt("k", 8); }, true, "8"},
        {"the same float", [](SqliteStore& s) { s.SetFloat("k", 0.5f); },
         [](SqliteStore& s) { s.SetFloat("k", 0.5f); }, false, "0.5"},
        {"NaN over NaN", [nan](SqliteStore& s) { s.SetFloat("k", nan); },
         [nan](SqliteStore& s) { s.SetFloat("k", nan); }, false, ""},
        {"-0 over 0", [](SqliteStore& s) { s.SetFloat("k", 0.0f); },
         [](SqliteStore& s) { s.SetFloat("k", -0.0f); }, true, "0.0"},
        {"an int over the same float", [](SqliteStore& s) { s.SetFloat("k", 7.0f); },
         [](SqliteStore& s) { s.SetInt("k", 7); }, true, "7"},
        {"after clearing", [](SqliteStore& s) { s.SetInt("k", 7); },
         [](SqliteStore& s) {
             // The key is gone once the batch has cleared the store, so setting 7 again is a real
             // write although the file still holds 7 at that moment.
             platform::StoreBatch reset(s);
             s.DeleteAll();
             s.SetInt("k", 7);
         },
         true, "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string path = folder.File("settings.db");
        platform::Log log;
        {
            // The first value goes in through a store of its own that is then closed. The second
            // store begins with an empty log, so any growth in the log comes from the repeated
            // write alone.
            SqliteStore store(folder.path.string(), log);
            c.first(store);
        }
        SqliteStore store(folder.path.string(), log);
        ASSERT_EQ(fs::file_size(path + "-wal"), 0u);  // opening empties the log
        c.again(store);
        EXPECT_EQ(fs::file_size(path + "-wal") > 0, c.writes);
        EXPECT_TRUE(store.AllSaved());
        EXPECT_EQ(Held(path, "k"), c.held);
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    }
}

// The game's store writes without waiting for the disk until it starts syncing, a
// fresh file's making included; whether or not it ever does, the file closes whole
// with every value, and opens again as a store, not as damage.
TEST(SqliteStore, AStoreStartingWithoutWaitingForTheDiskKeepsEveryValue) {
    for (bool startsSyncing : {false, true}) {
        SCOPED_TRACE(startsSyncing ? "starts syncing" : "never starts syncing");
        TempDir folder;
        const std::string path = folder.File("settings.db");
        platform::Log log;
        {
            SqliteStore store(folder.path.string(), log, SqliteStore::Syncing::AfterStart);
            store.SetFloat("musicVolume", 0.5f);
            // Called between two writes, so that one file gets writes from before and after the
            // switch.
            if (startsSyncing) store.StartSyncing();
            {
                // The inner scope ends the batch, and so commits it, before the other connection
                // looks at the file.
                platform::StoreBatch purchase(store);
                store.SetInt("FireBullet", 1);
                store.SetInt("NumberOfCoins", 960);
            }
            EXPECT_EQ(Held(path, "NumberOfCoins"), "960");  // committed at once all the same
            EXPECT_TRUE(store.AllSaved());
        }
        EXPECT_FALSE(Exists(path + "-wal"));  // closed with the log copied into the file
        EXPECT_EQ(QueryText(path, "PRAGMA integrity_check"), "ok");
        SqliteStore store(folder.path.string(), log, SqliteStore::Syncing::AfterStart);
        EXPECT_EQ(store.GetFloat("musicVolume"), 0.5f);
        EXPECT_EQ(store.GetInt("FireBullet"), 1);
        EXPECT_EQ(store.GetInt("NumberOfCoins"), 960);
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    }
}

TEST(SqliteStore, ABatchReachesTheFileWholeWhenTheOutermostBatchEnds) {
    TempDir folder;
    const std::string path = folder.File("settings.db");
    platform::Log log;
    SqliteStore store(folder.path.string(), log);
    store.SetInt("NumberOfCoins", 1000);
    // Reads through a separate connection, so it shows what is committed, whereas store.GetInt
    // shows the store's own view in memory.
    auto held = [&](const char* key) { return Held(path, key); };
    {
        platform::StoreBatch purchase(store);
        store.SetInt("FireBullet", 1);
        {
            // This inner batch has already ended when the file is checked below. That
            // SelectedBullet is still missing from the file then proves that only the outermost
            // end writes.
            platform::StoreBatch choice(store);  // folds into the purchase
            store.SetInt("SelectedBullet", 1);
        }
        store.SetInt("NumberOfCoins", 960);
        EXPECT_EQ(store.GetInt("NumberOfCoins"), 960);  // reads see the batch at once
        EXPECT_EQ(held("FireBullet"), "");
        EXPECT_EQ(held("SelectedBullet"), "");
        EXPECT_EQ(held("NumberOfCoins"), "1000");
    }
    EXPECT_EQ(held("FireBullet"), "1");
    EXPECT_EQ(held("SelectedBullet"), "1");
    EXPECT_EQ(held("NumberOfCoins"), "960");
    EXPECT_TRUE(store.AllSaved());

    {
        // If the clear were committed apart from the write after it, a kill between the two would
        // leave an empty store. The old coins must therefore stay visible in the file until the
        // batch closes.
        platform::StoreBatch reset(store);
        store.DeleteAll();
        store.SetInt("levelAt", 2);
        EXPECT_EQ(held("NumberOfCoins"), "960");
    }
    EXPECT_EQ(held("NumberOfCoins"), "");
    EXPECT_EQ(held("levelAt"), "2");
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

// A batch whose write fails (another connection holds the lock) leaves the file
// as it was, and reaches it whole with the next write once the lock is gone.
TEST(SqliteStore, AFailedBatchLeavesNothingHalfWrittenAndIsWrittenWholeLater) {
    TempDir folder;
    const std::string path = folder.File("settings.db");
    platform::Log log;
    SqliteStore store(folder.path.string(), log);
    store.SetInt("NumberOfCoins", 1000);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        // The write is attempted as the batch closes and fails on the lock, so both values stay
        // pending together.
        platform::StoreBatch purchase(store);
        store.SetInt("FireBullet", 1);
        store.SetInt("NumberOfCoins", 960);
    }
    EXPECT_FALSE(store.AllSaved());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Releasing the lock does not itself trigger a retry: the file still holds the old coins and
    // no bullet. The unrelated write of ScoreValue below is what carries the whole batch along.
    EXPECT_EQ(Held(path, "NumberOfCoins"), "1000");
    EXPECT_EQ(Held(path, "FireBullet"), "");

    store.SetInt("ScoreValue", 3);
    EXPECT_TRUE(store.AllSaved());
    EXPECT_EQ(Held(path, "NumberOfCoins"), "960");
    EXPECT_EQ(Held(path, "FireBullet"), "1");
    EXPECT_EQ(log.Count(writeFailedLine), 1u);
}

// Links and FIFOs planted under the names of the store's files: never followed
// or opened, and the store saves all the same.
TEST(SqliteStore, NamesPlantedBesideTheFileAreNeverFollowed) {
    struct Case {
        const char* name;
        const char* file;
        bool fifo;
    };
    // The planted names cover the side files SQLite derives from the database's name as well as
    // the database itself, so checking settings.db alone would not pass.
    const Case cases[] = {
        {"a link as the log", "settings.db-wal", false},
        {"a link as the shared memory", "settings.db-shm", false},
        {"a FIFO as the journal", "settings.db-journal", true},
        {"a link as the store itself", "settings.db", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string victim = folder.WriteFile("victim.txt", "keep me");
        fs::create_directories(folder.File("data"));
        const std::string planted = folder.File("data/" + std::string(c.file));
        // Opening a FIFO normally waits for the other end, so a store that opened this one could
        // hang instead of failing. The links point at a file whose contents show whether anything
        // was written through them.
        if (c.fifo)
            ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0);
        else
            fs::create_symlink(victim, planted);
        platform::Log log;
        {
            SqliteStore store(folder.File("data"), log);
            EXPECT_TRUE(store.Persistent()) << testing::PrintToString(log.Lines());
            store.SetInt("NumberOfCoins", 7);
            EXPECT_TRUE(store.AllSaved()) << testing::PrintToString(log.Lines());
        }
        EXPECT_EQ(folder.ReadFile("victim.txt"), "keep me");
        platform::Log reopenedLog;
        SqliteStore reopened(folder.File("data"), reopenedLog);
        // Reading 7 back through a new store shows that the value went to a real file in the
        // folder and was not just kept in memory.
        EXPECT_EQ(reopened.GetInt("NumberOfCoins"), 7);
    }
}
