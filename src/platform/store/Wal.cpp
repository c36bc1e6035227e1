#include "platform/store/Wal.h"

#include <sqlite3.h>

#include <string>

namespace platform {
namespace {

// Pages in the log before a commit checkpoints it (a page is 4 KB).
constexpr int checkpointPages = 16;
// The size the log is cut back to when it starts again after a checkpoint.
constexpr int logBytesKept = 64 * 1024;

}  // namespace

int LimitWal(sqlite3* db) {
    int rc = sqlite3_wal_autocheckpoint(db, checkpointPages);
    if (rc != SQLITE_OK) return rc;
    sqlite3_stmt* limit = nullptr;
    std::string sql = "PRAGMA journal_size_limit = " + std::to_string(logBytesKept);
    rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &limit, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(limit);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(limit);
    return rc;
}

int WaitForDisk(sqlite3* db, bool everyCommit) {
    return sqlite3_exec(db,
                        everyCommit ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL",
                        nullptr, nullptr, nullptr);
}

void StartWaitingForDisk(sqlite3* db, bool& unsynced) {
    WaitForDisk(db, true);
    if (unsynced) EmptyWal(db);
    unsynced = false;
}

bool EmptyWal(sqlite3* db) {
    int logFrames = -1;
    int copied = -1;
    int rc =
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copied);
    return rc == SQLITE_OK && logFrames == 0;
}

int StepMakingRoom(sqlite3* db, sqlite3_stmt* write) {
    int rc = sqlite3_step(write);
    if ((rc & 0xff) != SQLITE_FULL) return rc;
    sqlite3_reset(write);
    EmptyWal(db);  // when it cannot, the step fails again and says why
    return sqlite3_step(write);
}

}  // namespace platform
