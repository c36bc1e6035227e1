#pragma once

#include <chrono>
#include <set>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The settings store kept in "settings.db" in the persistent data folder.
//
// Every value is read into memory when the store opens; reads never touch the
// file, and each write is one statement committed at once (WAL journal, full
// sync). The file records its format in PRAGMA user_version (1).
//
// A store opened with Syncing::AfterStart (the game's, as it starts) commits
// without waiting for the disk until StartSyncing: a killed process keeps every
// such write all the same, whole, since the system holds what was written; only
// a power cut in those first moments could take one back. StartSyncing syncs
// them, and every later write waits for the disk. A fresh file is made without
// waiting for the disk either (it holds nothing yet), and is synced once made,
// or with StartSyncing. A write of the value a key already holds writes nothing.
//
// The store never fails the game:
// - a damaged file (not a database, failing its check, a settings table of
//   the wrong shape, a bad row) is moved aside with its -wal and -shm files as
//   "settings.db.damaged-<n>" and a fresh store is started; damage reported by
//   a later statement is handled the same way, and the values already in
//   memory are written to the fresh file;
// - a file of a newer format is read but never written: writes change only
//   the copy in memory for this run;
// - a write that fails (a full disk, a lock another process keeps) is logged
//   once, and again once writes succeed again; its value stays readable and is
//   written again with the next write and when the store closes (a store that
//   closes with values it could not write says so). A full disk
//   first gets the write-ahead log emptied and the write tried again, and the
//   log is kept small (Wal.h), so a disk with a little room left keeps saving.
// Not thread-safe: one store per process, used from the main thread.
class SqliteStore : public SettingsStore {
public:
    static constexpr int formatVersion = 1;

    enum class Syncing {
        Always,      // every write is on the disk when it returns
        AfterStart,  // from StartSyncing on
    };

    // Creates dataFolder when it is missing.
    SqliteStore(const std::string& dataFolder, Log& log, Syncing syncing = Syncing::Always);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int GetInt(const std::string& key, int defaultValue) override {
        return values_.GetInt(key, defaultValue);
    }
    int GetInt(const std::string& key) override { return values_.GetInt(key); }
    void SetInt(const std::string& key, int value) override;

    float GetFloat(const std::string& key) override { return values_.GetFloat(key); }
    float GetFloat(const std::string& key, float defaultValue) override {
        return values_.GetFloat(key, defaultValue);
    }
    void SetFloat(const std::string& key, float value) override;

    bool HasKey(const std::string& key) override { return values_.HasKey(key); }
    void DeleteAll() override;

    // Makes what was written so far durable, and every later write wait for the disk.
    void StartSyncing();

    // The database file, for platform services that keep their own tables in it.
    const std::string& Path() const { return path_; }

    // False when writes reach only the copy in memory (a newer file, a folder
    // or file that cannot be opened for writing, damage that could not be moved aside).
    bool Persistent() const { return db_ != nullptr; }

    // True when every value in memory is in the file: false after a write that
    // failed and has not been made good yet, and always false without a file.
    bool AllSaved() const { return db_ && !clearUnsaved_ && unsaved_.empty(); }

protected:
    void CommitBatch() override;

private:
    enum class Outcome { Ready, Damaged, Newer, Unusable };
    struct Opened {
        Outcome outcome;
        std::string reason;
    };

    void Open();
    Opened OpenFile();
    void OpenReadOnly(const std::string& why);
    bool MoveAside(const std::string& reason);
    void CloseDatabase(bool checkpoint);
    void RecoverFromDamage(const std::string& reason);
    void KeepInMemoryOnly(const std::string& firstWriteLine);
    bool Reopen();
    void Written();
    // True when the file already holds value under key: nothing to write.
    bool Holds(const std::string& key, const MemoryStore::Value& value) const;
    void Save();
    int WriteUnsaved();
    int Exec(const char* sql);
    int SaveValue(const std::string& key);
    int Run(sqlite3_stmt* statement);

    Log& log_;
    std::string folder_;
    std::string path_;
    MemoryStore values_;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* write_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;

    std::set<std::string> unsaved_;  // keys whose latest value has not reached the file
    bool clearUnsaved_ = false;      // a DeleteAll that has not reached the file
    bool writeFailing_ = false;      // the last write failed and was logged
    bool recovering_ = false;
    std::string failure_;         // why the last statement failed, with the file
    std::string memoryOnlyLine_;  // logged at the first write when there is no file
    bool memoryOnlyLogged_ = false;
    // A file that could not be opened for writing at the start (a full disk, a lock) is
    // tried again by the writes, at most once per interval.
    static constexpr std::chrono::milliseconds reopenInterval{1000};
    bool reopenable_ = false;
    bool changedInMemory_ = false;  // values changed while there was no file
    bool batchWrote_ = false;       // the open batch holds writes
    bool syncing_ = true;           // commits wait for the disk
    bool unsynced_ = false;         // the file holds changes that may not be on the disk yet
    bool triedReopen_ = false;
    std::chrono::steady_clock::time_point lastReopen_;
};

}  // namespace platform
