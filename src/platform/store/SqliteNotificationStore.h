#pragma once

#include <string>

#include "platform/store/NotificationStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class Log;

// The notification tables of the settings database ("notification_channels",
// "notifications"), beside its settings table, through a connection of their
// own and prepared statements only. A database that cannot be opened or written
// is logged once with the file and the reason; the store then goes on in memory
// for this run. With waitForDisk false, its writes wait for the disk only from
// StartSyncing on, as the settings store's opened with Syncing::AfterStart.
class SqliteNotificationStore : public NotificationStore {
public:
    SqliteNotificationStore(const std::string& databasePath, Log& log, bool waitForDisk = true);
    ~SqliteNotificationStore() override;
    SqliteNotificationStore(const SqliteNotificationStore&) = delete;
    SqliteNotificationStore& operator=(const SqliteNotificationStore&) = delete;

    void SaveChannel(const NotificationChannel& channel) override;
    std::vector<NotificationChannel> Channels() override;
    long long Add(const ScheduledNotification& notification) override;
    std::vector<ScheduledNotification> Pending() override;
    void Remove(const std::vector<long long>& ids) override;

    bool Persistent() const { return db_ != nullptr; }

    // Makes what was written so far durable, and every later write wait for the disk.
    void StartSyncing();

    // The pending notifications of the database at databasePath, read without
    // writing anything (a store of a newer version is left exactly as it is):
    // none when there is no file or no notifications table. On failure, the
    // reason with the file; otherwise empty.
    static std::string ReadPending(const std::string& databasePath,
                                   std::vector<ScheduledNotification>& pending);

private:
    void Close();
    bool Write(sqlite3_stmt* statement);
    // Logs the failure, copies what the file holds into memory, and goes on there.
    void Fail(const std::string& what);

    Log& log_;
    std::string path_;
    sqlite3* db_ = nullptr;
    bool waitForDisk_;
    bool unsynced_ = false;  // written without waiting for the disk
    sqlite3_stmt* saveChannel_ = nullptr;
    sqlite3_stmt* channels_ = nullptr;
    sqlite3_stmt* add_ = nullptr;
    sqlite3_stmt* pending_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    MemoryNotificationStore memory_;
};

}  // namespace platform
