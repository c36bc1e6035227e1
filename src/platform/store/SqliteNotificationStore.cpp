/*
 * Keeps channels and notifications in SQLite tables, through statements that the constructor
 * prepares once and the methods reuse. A non-null db_ means the file is in use. On a failure, Fail
 * logs the reason, copies what it can still read into memory_ and closes the database; reads and
 * writes then go to memory_ for the rest of the run. That is why the methods try the database
 * first and fall through to memory_. ReadPending stands apart: it uses a read-only connection of
 * its own.
 */
#include "platform/store/SqliteNotificationStore.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "platform/core/LocalTime.h"
#include "platform/core/Log.h"
#include "platform/files/DataFolder.h"
#include "platform/store/Wal.h"

namespace platform {

namespace {

// Run at each opening, so the tables are made only if absent. AUTOINCREMENT keeps the id of a
// deleted notification from being given out again. fire_time is text, so ordering by it follows
// time only while the text FormatLocal writes sorts in time order.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS notification_channels (
    id TEXT PRIMARY KEY NOT NULL,
    name TEXT NOT NULL,
    description TEXT NOT NULL,
    importance INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS notifications (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    channel TEXT NOT NULL,
    title TEXT NOT NULL,
    body TEXT NOT NULL,
    small_icon TEXT NOT NULL,
    large_icon TEXT NOT NULL,
    fire_time TEXT NOT NULL
);
)";

// SQLite returns null for a NULL column, which reads as empty here. The text is copied into the
// string because SQLite's buffer lasts only until the statement moves on.
std::string Text(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

void Bind(sqlite3_stmt* statement, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so a temporary such as the result of
    // FormatLocal may be gone before the statement runs.
    sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

}  // namespace

bool SqliteNotificationStore::Write(sqlite3_stmt* statement) {
    if (StepMakingRoom(db_, statement) != SQLITE_DONE) return false;
    // Once set it stays set: it records that something was written while the store was not waiting
    // for the disk, which StartSyncing passes on.
    unsynced_ |= !waitForDisk_;
    DataFolder::Persist();
    return true;
}

// Goes one way, from not waiting to waiting; a second call does nothing. After a fallback to
// memory only the flag changes.
void SqliteNotificationStore::StartSyncing() {
    if (waitForDisk_) return;
    waitForDisk_ = true;
    if (db_) StartWaitingForDisk(db_, unsynced_);
}

SqliteNotificationStore::SqliteNotificationStore(const std::string& databasePath, Log& log,
                                                 bool waitForDisk)
    : log_(log), path_(databasePath), waitForDisk_(waitForDisk) {
    // A failed open usually still yields a handle, from which Fail takes the reason and which
    // Close must release. It is null only when SQLite could not allocate it.
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        Fail("cannot open it");
        return;
    }
    // Waits up to 100 milliseconds for another connection's lock before a call fails as busy.
    sqlite3_busy_timeout(db_, 100);
    sqlite3_extended_result_codes(db_, 1);
    if (LimitWal(db_) != SQLITE_OK || WaitForDisk(db_, waitForDisk_) != SQLITE_OK) {
        Fail("cannot set up its journal");
        return;
    }
    char* message = nullptr;
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
        // Only freed, since Fail takes its text from the connection.
        sqlite3_free(message);
        Fail("cannot make the notification tables");
        return;
    }
    // Making the tables may itself have written without waiting for the disk.
    unsynced_ |= !waitForDisk_;
    const struct {
        sqlite3_stmt** statement;
        const char* sql;
    } statements[] = {
        {&saveChannel_,
         "INSERT OR REPLACE INTO notification_channels (id, name, description, importance) "
         "VALUES (?1, ?2, ?3, ?4)"},
        {&channels_,
         "SELECT id, name, description, importance FROM notification_channels ORDER BY rowid"},
        {&add_,
         "INSERT INTO notifications (channel, title, body, small_icon, large_icon, fire_time) "
         "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"},
        {&pending_,
         "SELECT id, channel, title, body, small_icon, large_icon, fire_time FROM notifications "
         "ORDER BY fire_time, id"},
        {&remove_, "DELETE FROM notifications WHERE id = ?1"},
    };
    for (const auto& s : statements)
        if (sqlite3_prepare_v2(db_, s.sql, -1, s.statement, nullptr) != SQLITE_OK) {
            // Fail copies the file's contents only if both reading statements exist. A failure at
            // remove_, the last, still carries the rows over; one at add_ does not, as pending_ is
            // not yet prepared.
            Fail("cannot read the notification tables");
            return;
        }
}

// Returns an empty string on success and a reason otherwise, in which case the list is empty too.
// A file that does not exist counts as success with nothing pending, and is not created.
std::string SqliteNotificationStore::ReadPending(const std::string& databasePath,
                                                 std::vector<ScheduledNotification>& pending) {
    pending.clear();
    std::error_code ec;
    if (!std::filesystem::exists(databasePath, ec)) return "";
    if (std::string why; !DataFolder::MayOpenByName(databasePath, &why))
        return databasePath + ": " + why;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string error;
    sqlite3_stmt* rows = nullptr;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 1000);
        // Looks for the table first, so that a database without it reads as nothing pending;
        // selecting from a missing table would be an error.
        rc = sqlite3_prepare_v2(db,
                                "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                "name = 'notifications'",
                                -1, &rows, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(rows);
        const bool hasTable = rc == SQLITE_ROW && sqlite3_column_int(rows, 0) > 0;
        // A row is success for a step, but the loop and the error test below accept only
        // SQLITE_OK.
        if (rc == SQLITE_ROW) rc = SQLITE_OK;
        sqlite3_finalize(rows);
        // Left null when there is no table, which skips the loop and makes the last finalize do
        // nothing.
        rows = nullptr;
        if (hasTable)
            rc = sqlite3_prepare_v2(db,
                                    "SELECT id, channel, title, body, small_icon, large_icon, "
                                    "fire_time FROM notifications ORDER BY fire_time, id",
                                    -1, &rows, nullptr);
        // A failed prepare stops here before any step. Each row sets rc back to SQLITE_OK so that
        // the next pass can step again; the loop ends with SQLITE_DONE or an error in rc.
        while (rc == SQLITE_OK && rows && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
            rc = SQLITE_OK;
            ScheduledNotification n{sqlite3_column_int64(rows, 0),
                                    Text(rows, 1),
                                    Text(rows, 2),
                                    Text(rows, 3),
                                    Text(rows, 4),
                                    Text(rows, 5),
                                    {}};
            // A row with an unreadable fire time is passed over but stays in the file, as this
            // connection only reads.
            if (ParseLocal(Text(rows, 6), n.fireTime)) pending.push_back(std::move(n));
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
        // Built before the connection is closed, because the message belongs to it.
        error = databasePath + ": cannot read the notifications (" +
                (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + ")";
        // Rows read before the error are discarded, so the caller never gets part of a list.
        pending.clear();
    }
    // Statements go first: sqlite3_close refuses a connection that still has any. Both calls
    // accept null.
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return error;
}

SqliteNotificationStore::~SqliteNotificationStore() {
    Close();
}

// Clearing each pointer makes a second call harmless, as when the destructor runs after Fail has
// already closed the database.
void SqliteNotificationStore::Close() {
    for (sqlite3_stmt** s : {&saveChannel_, &channels_, &add_, &pending_, &remove_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void SqliteNotificationStore::Fail(const std::string& what) {
    // Taken before anything else, since later calls on the connection replace its message.
    std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    log_.Write(path_ + ": " + what + " (" + reason +
               "); notifications are kept in memory for this run");
    if (pending_ && channels_) {
        // Keep what the file already holds, so nothing scheduled is lost from this run.
        sqlite3_stmt* c = channels_;
        // The failure may have come in the middle of this very read, so it starts again from the
        // first row.
        sqlite3_reset(c);
        while (sqlite3_step(c) == SQLITE_ROW)
            memory_.SaveChannel({Text(c, 0), Text(c, 1), Text(c, 2), sqlite3_column_int(c, 3)});
        sqlite3_stmt* p = pending_;
        sqlite3_reset(p);
        while (sqlite3_step(p) == SQLITE_ROW) {
            ScheduledNotification n{0,          Text(p, 1), Text(p, 2), Text(p, 3),
                                    Text(p, 4), Text(p, 5), {}};
            if (ParseLocal(Text(p, 6), n.fireTime)) memory_.Add(n);
        }
    }
    // Comes last because the copying needs the statements. The null db_ it leaves is what sends
    // later calls to memory_.
    Close();
}

void SqliteNotificationStore::SaveChannel(const NotificationChannel& channel) {
    if (db_) {
        // A statement that has run must be reset before it accepts new values.
        sqlite3_reset(saveChannel_);
        Bind(saveChannel_, 1, channel.id);
        Bind(saveChannel_, 2, channel.name);
        Bind(saveChannel_, 3, channel.description);
        sqlite3_bind_int(saveChannel_, 4, channel.importance);
        if (Write(saveChannel_)) return;
        Fail("cannot save the notification channel \"" + channel.id + "\"");
    }
    // Reached without a database or just after Fail, so the channel is saved for this run either
    // way.
    memory_.SaveChannel(channel);
}

// Rows come in rowid order, and replacing a channel gives its row a new rowid, so a channel
// registered again moves to the end.
std::vector<NotificationChannel> SqliteNotificationStore::Channels() {
    if (!db_) return memory_.Channels();
    std::vector<NotificationChannel> out;
    sqlite3_reset(channels_);
    int rc;
    while ((rc = sqlite3_step(channels_)) == SQLITE_ROW)
        out.push_back({Text(channels_, 0), Text(channels_, 1), Text(channels_, 2),
                       sqlite3_column_int(channels_, 3)});
    // Only SQLITE_DONE means the list is whole; after an error the partial list is dropped and
    // memory_ answers.
    if (rc == SQLITE_DONE) return out;
    Fail("cannot read the notification channels");
    return memory_.Channels();
}

long long SqliteNotificationStore::Add(const ScheduledNotification& n) {
    if (db_) {
        sqlite3_reset(add_);
        Bind(add_, 1, n.channel);
        Bind(add_, 2, n.title);
        Bind(add_, 3, n.text);
        Bind(add_, 4, n.smallIcon);
        Bind(add_, 5, n.largeIcon);
        Bind(add_, 6, FormatLocal(n.fireTime));
        // The id column is the table's rowid, so the last inserted rowid is the new notification's
        // id.
        if (Write(add_)) return sqlite3_last_insert_rowid(db_);
        Fail("cannot schedule the notification \"" + n.title + "\"");
    }
    return memory_.Add(n);
}

std::vector<ScheduledNotification> SqliteNotificationStore::Pending() {
    if (!db_) return memory_.Pending();
    std::vector<ScheduledNotification> out;
    // Gathered during the read and removed together afterwards, so the table does not change under
    // the running query.
    std::vector<long long> unreadable;
    sqlite3_reset(pending_);
    int rc;
    while ((rc = sqlite3_step(pending_)) == SQLITE_ROW) {
        ScheduledNotification n{sqlite3_column_int64(pending_, 0),
                                Text(pending_, 1),
                                Text(pending_, 2),
                                Text(pending_, 3),
                                Text(pending_, 4),
                                Text(pending_, 5),
                                {}};
        std::string fire = Text(pending_, 6);
        if (!ParseLocal(fire, n.fireTime)) {
            log_.Write(path_ + ": notification " + std::to_string(n.id) +
                       " has an unreadable fire time \"" + fire + "\"; it is dropped");
            unreadable.push_back(n.id);
            continue;
        }
        out.push_back(std::move(n));
    }
    if (rc == SQLITE_DONE) {
        // Rewinds the finished read before Remove writes to the same table.
        sqlite3_reset(pending_);
        if (!unreadable.empty()) Remove(unreadable);
        return out;
    }
    Fail("cannot read the pending notifications");
    return memory_.Pending();
}

void SqliteNotificationStore::Remove(const std::vector<long long>& ids) {
    if (ids.empty()) return;
    if (db_) {
        // One transaction, so a thousand removals cost one sync, not a thousand.
        bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        // Stops at the first failure. An id with no row deletes nothing and still counts as done.
        for (size_t i = 0; ok && i < ids.size(); ++i) {
            sqlite3_reset(remove_);
            sqlite3_bind_int64(remove_, 1, ids[i]);
            ok = sqlite3_step(remove_) == SQLITE_DONE;
        }
        sqlite3_reset(remove_);
        if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        // Set only after the commit, since a change that was rolled back leaves nothing to sync.
        if (ok) unsynced_ |= !waitForDisk_;
        // Autocommit is off only while a transaction is open, so nothing is rolled back when BEGIN
        // failed or SQLite has already undone the transaction itself.
        if (!ok && !sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (ok) return;
        Fail("cannot remove " + std::to_string(ids.size()) + " notifications");
    }
    memory_.Remove(ids);
}

}  // namespace platform
