// The settings store against the two things a player's machine does to it:
// the game killed at any moment, and a disk with little or no room left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/SqliteNotificationStore.h"
#include "platform/store/SqliteStore.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform::SqliteStore;
using testing_support::TempDir;

const char* const writeFailedLine = "Settings store write failed: ";
const char* const savingAgainLine = "Settings store saving again: ";

// Kills on an ordinary disk; VARNOK_STORE_KILLS=N runs N instead (and a fifth
// of that on each small disk), for a longer run than CI's.
int Kills(int ordinary) {
    const char* asked = std::getenv("VARNOK_STORE_KILLS");
    int kills = asked ? std::atoi(asked) : 0;
    return kills > 0 ? kills : ordinary;
}

std::uintmax_t SizeOf(const std::string& path) {
    std::error_code ec;
    std::uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

// The integrity check's verdict on the file, through a connection of the test's own.
std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // The file is left as the check found it: the store's own open does the checkpoint.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK) {
            while (sqlite3_step(check) == SQLITE_ROW) {
                if (!verdict.empty()) verdict += "; ";
                verdict += reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            }
        }
        sqlite3_finalize(check);
    }
    if (verdict.empty()) verdict = sqlite3_errmsg(db);
    sqlite3_close(db);
    return verdict;
}

// The store writer, started on a folder, reading its reports as they come.
class Writer {
public:
    Writer(const std::string& folder, const std::string& errors, bool buying, bool startUp) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        std::string program = VARNOK_STORE_WRITER;
        std::string buy = "--buy", unsynced = "--start-up";
        std::vector<char*> argv{program.data()};
        if (buying) argv.push_back(buy.data());
        if (startUp) argv.push_back(unsynced.data());
        argv.push_back(const_cast<char*>(folder.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        reports_ = out[0];
    }
    ~Writer() {
        Kill();
        if (reports_ >= 0) close(reports_);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool Started() const { return pid_ > 0; }

    // Reads reports until the writer has opened the store, or saved a value
    // too; false if it never did.
    bool WaitUntil(bool saved) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(saved ? reports_seen_ > 0 : opened_) && std::chrono::steady_clock::now() < end) {
            pollfd ready{reports_, POLLIN, 0};
            if (poll(&ready, 1, 100) > 0 && !Read()) break;
        }
        return saved ? reports_seen_ > 0 : opened_;
    }

    // Reads reports for the given time, then kills the writer and reads the rest.
    void RunFor(std::chrono::microseconds time) {
        auto end = std::chrono::steady_clock::now() + time;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd ready{reports_, POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(left.count())) > 0 && !Read()) break;
        }
        Kill();
        while (Read()) {
        }
    }

    // The highest value reported saved for each key.
    const std::map<std::string, int>& Saved() const { return saved_; }
    long long Reports() const { return reports_seen_; }
    bool KilledBySignal() const { return killed_; }

private:
    bool Read() {
        char buffer[4096];
        ssize_t got = read(reports_, buffer, sizeof buffer);
        if (got <= 0) return false;
        pending_.append(buffer, static_cast<size_t>(got));
        for (size_t end; (end = pending_.find('\n')) != std::string::npos;
             pending_.erase(0, end + 1)) {
            std::istringstream line(pending_.substr(0, end));
            std::string word, key;
            int value = 0;
            if (line >> word && word == "opened") opened_ = true;
            if (word == "saved" && line >> key >> value) {
                saved_[key] = std::max(saved_.count(key) ? saved_[key] : value, value);
                ++reports_seen_;
            }
        }
        return true;
    }

    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        killed_ = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        pid_ = -1;
    }

    pid_t pid_ = -1;
    int reports_ = -1;
    std::string pending_;
    std::map<std::string, int> saved_;
    long long reports_seen_ = 0;
    bool killed_ = false;
    bool opened_ = false;
};

bool Started(const Writer& writer) {
    EXPECT_TRUE(writer.Started()) << "cannot start " << VARNOK_STORE_WRITER;
    return writer.Started();
}

struct KillFigures {
    int kills = 0;
    int corrupt = 0;
    int lost = 0;
    int halfPurchases = 0;  // bullets and coins that do not add up to the first purse
    long long savedWrites = 0;
    std::uintmax_t largestLog = 0;
};

// Starts the writer on the folder again and again and kills it at a random
// moment each time; after each kill the file must pass its integrity check and
// hold every value the writer was told was saved, none of them gone down.
// The writer's stderr goes to errors, which must stay empty.
KillFigures KillRepeatedly(const std::string& folder, const std::string& errors, int kills,
                           unsigned seed, bool buying = false, bool startUp = false) {
    KillFigures figures;
    std::string path = folder + "/settings.db";
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> lifetime(0, 15000);  // microseconds of writing
    std::chrono::microseconds startup(5000);  // how long the last writer took to open the store
    std::map<std::string, int> expected;      // the least each key must hold
    for (int i = 0; i < kills; ++i) {
        auto start = std::chrono::steady_clock::now();
        Writer writer(folder, errors, buying, startUp);
        if (!Started(writer)) break;
        // A quarter of the kills while the writer starts and opens the store,
        // recovering the log the last kill left; half once it has opened it,
        // mostly in its first write, which makes the log; a quarter after that.
        if (i % 4 == 0) {
            writer.RunFor(std::chrono::microseconds(
                std::uniform_int_distribution<long long>(0, startup.count())(random)));
        } else {
            EXPECT_TRUE(writer.WaitUntil(false)) << "the writer never opened the store";
            startup = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - start);
            if (i % 4 == 3) {
                EXPECT_TRUE(writer.WaitUntil(true)) << "the writer never saved a value";
            }
            writer.RunFor(std::chrono::microseconds(lifetime(random)));
        }
        EXPECT_TRUE(writer.KilledBySignal()) << "the writer ended by itself before kill " << i + 1;
        ++figures.kills;
        figures.savedWrites += writer.Reports();
        figures.largestLog = std::max(figures.largestLog, SizeOf(path + "-wal"));
        for (const auto& [key, value] : writer.Saved())
            expected[key] = std::max(expected[key], value);

        if (fs::exists(path)) {
            std::string verdict = IntegrityCheck(path);
            if (verdict != "ok") {
                ++figures.corrupt;
                ADD_FAILURE() << "after kill " << i + 1 << ": " << verdict;
            }
        }
        platform::Log log;
        SqliteStore store(folder, log);
        EXPECT_TRUE(log.Lines().empty()) << "after kill " << i + 1 << ": " << log.Lines().front();
        for (auto& [key, least] : expected) {
            int held = store.GetInt(key);
            if (held < least) {
                ++figures.lost;
                ADD_FAILURE() << "after kill " << i + 1 << ": " << key << " is " << held
                              << ", saved " << least;
            }
            least = std::max(least, held);  // what the file holds now may never go down
        }
        // The writer's purse and price: every bullet bought took its coins, no more, no less.
        if (buying && store.HasKey("NumberOfCoins") &&
            store.GetInt("NumberOfCoins") + 40 * store.GetInt("FireBullet") != 100000000) {
            ++figures.halfPurchases;
            ADD_FAILURE() << "after kill " << i + 1 << ": " << store.GetInt("FireBullet")
                          << " bullets bought and " << store.GetInt("NumberOfCoins")
                          << " coins left";
        }
    }
    std::ifstream errorLines(errors);
    std::string line;
    while (std::getline(errorLines, line)) ADD_FAILURE() << "the writer logged: " << line;
    return figures;
}

void Print(const char* where, const KillFigures& figures) {
    std::printf(
        "%s: %d kills, %d corrupt, %d lost, %lld saved writes reported, largest log %ju bytes\n",
        where, figures.kills, figures.corrupt, figures.lost, figures.savedWrites,
        figures.largestLog);
}

// Purchases as the shop makes them, killed at random moments: a bullet is never
// kept without its price, nor a price paid without the bullet.
TEST(SqliteStoreKill, APurchaseIsKeptWholeOrNotAtAll) {
    TempDir temp;
    int kills = Kills(1000);
    KillFigures figures =
        KillRepeatedly(temp.File("data"), temp.File("writer-errors.txt"), kills, 23, true);
    std::printf("purchases: %d kills, %d corrupt, %d lost, %d half purchases, %lld bought\n",
                figures.kills, figures.corrupt, figures.lost, figures.halfPurchases,
                figures.savedWrites);
    EXPECT_EQ(figures.kills, kills);
    EXPECT_EQ(figures.halfPurchases, 0);
    EXPECT_EQ(figures.lost, 0);
    EXPECT_GE(figures.savedWrites, kills / 4);
}

TEST(SqliteStoreKill, EveryValueSavedBeforeAKillIsThereAfterIt) {
    TempDir temp;
    int kills = Kills(1000);
    KillFigures figures =
        KillRepeatedly(temp.File("data"), temp.File("writer-errors.txt"), kills, 16);
    Print("ordinary disk", figures);
    EXPECT_EQ(figures.kills, kills);
    EXPECT_EQ(figures.corrupt, 0);
    EXPECT_EQ(figures.lost, 0);
    EXPECT_GE(figures.savedWrites, kills / 4);
}

// The store as the game opens it, its first writes (and a fresh file's making) not
// waiting for the disk: a kill at any moment, before or after it starts syncing,
// keeps every value saved and every purchase whole.
TEST(SqliteStoreKill, StartingWithoutWaitingForTheDiskKeepsWhatAKillWouldKeep) {
    for (bool buying : {false, true}) {
        SCOPED_TRACE(buying ? "purchases" : "values");
        TempDir temp;
        int kills = Kills(1000) / 2;
        KillFigures figures = KillRepeatedly(temp.File("data"), temp.File("writer-errors.txt"),
                                             kills, buying ? 31 : 37, buying, true);
        Print(buying ? "start-up purchases" : "start-up values", figures);
        EXPECT_EQ(figures.kills, kills);
        EXPECT_EQ(figures.corrupt, 0);
        EXPECT_EQ(figures.lost, 0);
        EXPECT_EQ(figures.halfPurchases, 0);
        EXPECT_GE(figures.savedWrites, kills / 4);
    }
}

// A disk of its own with the given room (a tmpfs), for as long as the test runs.
class SmallDisk {
public:
    SmallDisk(const TempDir& temp, const std::string& size) : path(temp.File("disk")) {
        if (geteuid() != 0) {
            whyNot = "mounting a small disk needs root";
            return;
        }
        fs::create_directories(path);
        std::string options = "size=" + size;
        if (mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            whyNot = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted = true;
    }
    ~SmallDisk() {
        if (mounted) umount2(path.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Fills what room is left with a file of its own; false if the disk never filled.
    bool Fill() {
        std::FILE* filler = std::fopen(FillerPath().c_str(), "wb");
        if (!filler) return false;
        std::setvbuf(filler, nullptr, _IONBF, 0);
        const std::string block(1024, 'x');
        size_t written = 0;
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
               written < (64u << 20))
            written += block.size();
        bool full = errno == ENOSPC;
        std::fclose(filler);
        return full;
    }
    void Empty() { fs::remove(FillerPath()); }

    std::string FillerPath() const { return path + "/filler"; }

    std::string path;
    bool mounted = false;
    std::string whyNot;
};

struct DiskSize {
    const char* name;
    const char* size;
    bool roomForNotifications;  // beside the settings, their log index and one page of log
};

const DiskSize diskSizes[] = {{"TwoMegabytes", "2m", true}, {"SixtyFourKilobytes", "64k", false}};

class SqliteStoreSmallDisk : public testing::TestWithParam<DiskSize> {
protected:
    void SetUp() override {
        if (!disk.mounted) GTEST_SKIP() << disk.whyNot;
    }

    TempDir temp;
    SmallDisk disk{temp, GetParam().size};
    std::string folder = disk.path + "/data";
    std::string path = folder + "/settings.db";
};

// A long session of coins, deaths and score, far more writes than the disk
// could hold as log: the log stays small and every write is saved.
TEST_P(SqliteStoreSmallDisk, ALongSessionKeepsSavingAndTheLogSmall) {
    constexpr int rounds = 2500;
    platform::Log log;
    std::uintmax_t largestLog = 0;
    {
        SqliteStore store(folder, log);
        std::unique_ptr<platform::SqliteNotificationStore> notifications;
        if (GetParam().roomForNotifications)
            notifications = std::make_unique<platform::SqliteNotificationStore>(store.Path(), log);
        for (int round = 1; round <= rounds; ++round) {
            store.SetInt("NumberOfCoins", round);
            store.SetInt("NumberOfDeaths", round / 3);
            store.SetInt("ScoreValue", round * 2);
            if (notifications && round % 50 == 0)
                notifications->Remove(
                    {notifications->Add({0, "channel_id", "Come back", "", "", "", {}})});
            largestLog = std::max(largestLog, SizeOf(path + "-wal"));
        }
        if (notifications) {
            EXPECT_TRUE(notifications->Persistent());
        }
    }
    std::printf("%s disk: largest log %ju bytes over %d writes\n", GetParam().name, largestLog,
                rounds * 3);
    EXPECT_LE(largestLog, 128u * 1024);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();

    SqliteStore reopened(folder, log);
    EXPECT_EQ(reopened.GetInt("NumberOfCoins"), rounds);
    EXPECT_EQ(reopened.GetInt("NumberOfDeaths"), rounds / 3);
    EXPECT_EQ(reopened.GetInt("ScoreValue"), rounds * 2);
}

// The disk filled by something else while the game runs: the first write that
// fails is logged once, the game goes on with its values, and saving resumes
// once there is room again.
TEST_P(SqliteStoreSmallDisk, AFullDiskIsLoggedOnceAndSavingResumesWhenRoomReturns) {
    {
        platform::Log log;
        SqliteStore earlier(folder, log);
        earlier.SetInt("NumberOfCoins", 40);
        earlier.SetInt("levelAt", 3);
    }
    platform::Log log;
    SqliteStore store(folder, log);  // opening empties the log, so no write finds room left in it
    ASSERT_TRUE(disk.Fill());

    store.SetInt("NumberOfCoins", 41);
    EXPECT_FALSE(store.AllSaved());
    for (int coins = 42; coins <= 60; ++coins) store.SetInt("NumberOfCoins", coins);
    store.SetInt("levelAt", 4);
    EXPECT_EQ(log.Count(writeFailedLine), 1u) << testing::PrintToString(log.Lines());
    EXPECT_TRUE(
        log.Contains(writeFailedLine + std::string("database or disk is full (") + path + ")"));
    EXPECT_EQ(store.GetInt("NumberOfCoins"), 60);  // the game plays on with its own values
    EXPECT_EQ(store.GetInt("levelAt"), 4);
    EXPECT_EQ(IntegrityCheck(path), "ok");
    {
        platform::Log readerLog;
        SqliteStore reader(folder,
                           readerLog);  // what a crash now would leave: the values saved earlier
        EXPECT_EQ(reader.GetInt("NumberOfCoins"), 40);
        EXPECT_EQ(reader.GetInt("levelAt"), 3);
    }

    disk.Empty();
    store.SetInt("ScoreValue", 7);
    EXPECT_TRUE(store.AllSaved());
    EXPECT_EQ(log.Count(savingAgainLine + path), 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(log.Count(writeFailedLine), 1u);

    platform::Log reopenedLog;
    SqliteStore reopened(folder, reopenedLog);
    EXPECT_EQ(reopened.GetInt("NumberOfCoins"), 60);
    EXPECT_EQ(reopened.GetInt("levelAt"), 4);
    EXPECT_EQ(reopened.GetInt("ScoreValue"), 7);
    EXPECT_TRUE(reopenedLog.Lines().empty()) << reopenedLog.Lines().front();
}

// A disk already full when the game starts: the store cannot be opened for
// writing, the game plays on with its values, and once there is room the next
// write opens the file and saves every value of the run.
TEST_P(SqliteStoreSmallDisk, AStoreOpenedOnAFullDiskSavesOnceRoomReturns) {
    fs::create_directories(folder);
    ASSERT_TRUE(disk.Fill());
    platform::Log log;
    SqliteStore store(folder, log);
    EXPECT_TRUE(log.Contains("Settings store cannot be opened for writing: " + path))
        << testing::PrintToString(log.Lines());
    for (int coins = 1; coins <= 20; ++coins) store.SetInt("NumberOfCoins", coins);
    store.SetFloat("musicVolume", 0.25f);
    EXPECT_FALSE(store.AllSaved());

    disk.Empty();
    // The file is tried again at most once a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    store.SetInt("levelAt", 2);
    EXPECT_TRUE(store.AllSaved()) << testing::PrintToString(log.Lines());
    EXPECT_EQ(log.Count(savingAgainLine + path), 1u) << testing::PrintToString(log.Lines());

    platform::Log reopenedLog;
    SqliteStore reopened(folder, reopenedLog);
    EXPECT_EQ(reopened.GetInt("NumberOfCoins"), 20);
    EXPECT_EQ(reopened.GetFloat("musicVolume"), 0.25f);
    EXPECT_EQ(reopened.GetInt("levelAt"), 2);
    EXPECT_EQ(IntegrityCheck(path), "ok");
}

// The same with no write after the room returns: closing the store saves the run.
TEST_P(SqliteStoreSmallDisk, AStoreOpenedOnAFullDiskSavesAsItClosesOnceRoomReturns) {
    fs::create_directories(folder);
    ASSERT_TRUE(disk.Fill());
    platform::Log log;
    {
        SqliteStore store(folder, log);
        store.SetInt("NumberOfCoins", 20);
        disk.Empty();
    }
    EXPECT_EQ(log.Count(savingAgainLine + path), 1u) << testing::PrintToString(log.Lines());
    platform::Log reopenedLog;
    SqliteStore reopened(folder, reopenedLog);
    EXPECT_EQ(reopened.GetInt("NumberOfCoins"), 20);
}

TEST_P(SqliteStoreSmallDisk, EveryValueSavedBeforeAKillIsThereAfterIt) {
    int kills = std::max(1, Kills(1000) / 5);
    KillFigures figures = KillRepeatedly(folder, temp.File("writer-errors.txt"), kills, 17);
    Print(GetParam().name, figures);
    EXPECT_EQ(figures.kills, kills);
    EXPECT_EQ(figures.corrupt, 0);
    EXPECT_EQ(figures.lost, 0);
    EXPECT_GE(figures.savedWrites, kills / 4);
    EXPECT_LE(figures.largestLog, 128u * 1024);
}

INSTANTIATE_TEST_SUITE_P(Table, SqliteStoreSmallDisk, testing::ValuesIn(diskSizes),
                         [](const testing::TestParamInfo<DiskSize>& info) {
                             return info.param.name;
                         });

}  // namespace
