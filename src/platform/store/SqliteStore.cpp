#include "platform/store/SqliteStore.h"

#include "platform/store/Wal.h"

#include <sqlite3.h>

#include <cctype>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/files/DataFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Long enough to wait out another connection's short write, short enough that
// a write blocked for good does not stall a frame for long. While writes fail,
// the retries do not wait at all: a lock held for good costs one wait, not one a frame.
constexpr int busyTimeoutMs = 100;

// Journals that belong to the database file and travel with it when it is moved aside.
const char* const sideFiles[] = {"-wal", "-shm", "-journal"};

// A NaN float is stored as NULL: SQLite turns a NaN it is given into NULL anyway.
const char* const createSchema = R"sql(
BEGIN IMMEDIATE;
CREATE TABLE settings (
    key TEXT NOT NULL PRIMARY KEY,
    kind TEXT NOT NULL CHECK (kind IN ('int', 'float')),
    value CHECK ((kind = 'int' AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)
              OR (kind = 'float' AND typeof(value) IN ('real', 'null')))
);
PRAGMA user_version = 1;
COMMIT;
)sql";

const char* const writeValue =
    "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)";
const char* const clearValues = "DELETE FROM settings";

// Extended result codes keep the primary code in the low eight bits: SQLITE_CORRUPT_INDEX is 779,
// and 779 & 0xff is 11, SQLITE_CORRUPT. Comparing the full code would miss such variants.
bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        prepared = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int Step() { return sqlite3_step(statement); }
    std::string Text(int column) {
        const unsigned char* text = sqlite3_column_text(statement, column);
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  sqlite3_column_bytes(statement, column))
                    : "";
    }

    int prepared = SQLITE_OK;
    sqlite3_stmt* statement = nullptr;
};

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 127 are where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A log line stays one line: the integrity check reports one problem per line.
std::string OneLine(const std::string& text) {
    constexpr size_t longest = 240;
    std::string line;
    for (char c : text) {
        if (c == '\n')
            line += "; ";
        else if (c != '\r')
            line += c;
    }
    if (line.size() > longest) line = line.substr(0, longest) + "...";
    return line;
}

// Damaged leads to the file being moved aside, so it is kept for content that is wrong. Unusable
// covers other failures, such as a lock or missing permission, where the file may be perfectly
// good and has to stay in place.
enum class Found { Fresh, Ready, Newer, Damaged, Unusable };

struct Inspection {
    Found found;
    std::string reason;
};

Inspection Failed(sqlite3* db, int rc) {
    return {IsDamage(rc) ? Found::Damaged : Found::Unusable, sqlite3_errmsg(db)};
}

// The settings table as this format has it, and every row of it.
Inspection ReadSettings(sqlite3* db, MemoryStore& into) {
    {
        Statement table(db, "SELECT type FROM sqlite_master WHERE name = 'settings'");
        if (table.prepared != SQLITE_OK) return Failed(db, table.prepared);
        int rc = table.Step();
        if (rc == SQLITE_DONE) return {Found::Damaged, "the settings table is missing"};
        if (rc != SQLITE_ROW) return Failed(db, rc);
        if (table.Text(0) != "table") return {Found::Damaged, "settings is not a table"};
    }
    {
        struct Column {
            const char* name;
            const char* type;
            int primaryKey;
        };
        const Column expected[] = {{"key", "text", 1}, {"kind", "text", 0}, {"value", "", 0}};
        Statement columns(db, "PRAGMA table_info(settings)");
        if (columns.prepared != SQLITE_OK) return Failed(db, columns.prepared);
        size_t count = 0;
        int rc;
        while ((rc = columns.Step()) == SQLITE_ROW) {
            bool matches = count < std::size(expected) &&
                           Lower(columns.Text(1)) == expected[count].name &&
                           Lower(columns.Text(2)) == expected[count].type &&
                           sqlite3_column_int(columns.statement, 5) == expected[count].primaryKey;
            if (!matches) return {Found::Damaged, "the settings table has the wrong columns"};
            ++count;
        }
        if (rc != SQLITE_DONE) return Failed(db, rc);
        if (count != std::size(expected))
            return {Found::Damaged, "the settings table has the wrong columns"};
    }
    MemoryStore read;
    Statement rows(db, "SELECT key, kind, value FROM settings");
    if (rows.prepared != SQLITE_OK) return Failed(db, rows.prepared);
    int rc;
    while ((rc = rows.Step()) == SQLITE_ROW) {
        if (sqlite3_column_type(rows.statement, 0) != SQLITE_TEXT)
            return {Found::Damaged, "a key that is not text"};
        std::string key = rows.Text(0);
        std::string kind = rows.Text(1);
        int type = sqlite3_column_type(rows.statement, 2);
        if (kind == "int" && type == SQLITE_INTEGER) {
            sqlite3_int64 value = sqlite3_column_int64(rows.statement, 2);
            if (value < INT32_MIN || value > INT32_MAX)
                return {Found::Damaged, "the value of \"" + key + "\" is out of range"};
            read.SetInt(key, static_cast<int>(value));
        } else if (kind == "float" && type == SQLITE_FLOAT) {
            double value = sqlite3_column_double(rows.statement, 2);
            if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
                return {Found::Damaged, "the value of \"" + key + "\" is out of range"};
            read.SetFloat(key, static_cast<float>(value));
        } else if (kind == "float" && type == SQLITE_NULL) {
            read.SetFloat(key, std::numeric_limits<float>::quiet_NaN());
        } else {
            return {Found::Damaged, "the value of \"" + key + "\" is not a valid " +
                                        (kind.empty() ? "value" : kind)};
        }
    }
    if (rc != SQLITE_DONE) return Failed(db, rc);
    into = std::move(read);
    return {Found::Ready, ""};
}

// Checks the whole file and reads it into `into`, which is left alone unless every value was read.
Inspection Inspect(sqlite3* db, MemoryStore& into) {
    {
        Statement check(db, "PRAGMA quick_check");
        if (check.prepared != SQLITE_OK) return Failed(db, check.prepared);
        // Only the first problem is kept for the log, but the loop runs to the end so that rc
        // shows whether the check itself completed.
        std::string problem;
        int rc;
        while ((rc = check.Step()) == SQLITE_ROW) {
            std::string line = check.Text(0);
            if (line != "ok" && problem.empty()) problem = line;
        }
        if (rc != SQLITE_DONE) return Failed(db, rc);
        if (!problem.empty()) return {Found::Damaged, "integrity check: " + OneLine(problem)};
    }
    int version = 0;
    {
        Statement userVersion(db, "PRAGMA user_version");
        if (userVersion.prepared != SQLITE_OK) return Failed(db, userVersion.prepared);
        int rc = userVersion.Step();
        if (rc != SQLITE_ROW) return Failed(db, rc);
        version = sqlite3_column_int(userVersion.statement, 0);
    }
    if (version > SqliteStore::formatVersion) {
        // Read what this format can; a newer table of another shape leaves the store empty.
        ReadSettings(db, into);
        return {Found::Newer, ""};
    }
    if (version < 0) return {Found::Damaged, "unknown format version " + std::to_string(version)};
    // Zero is what SQLite reports for a database whose version was never set. With no objects in
    // it the file is new; with any object it was made by something else.
    if (version == 0) {
        Statement objects(db, "SELECT count(*) FROM sqlite_master");
        if (objects.prepared != SQLITE_OK) return Failed(db, objects.prepared);
        int rc = objects.Step();
        if (rc != SQLITE_ROW) return Failed(db, rc);
        if (sqlite3_column_int(objects.statement, 0) == 0) return {Found::Fresh, ""};
        return {Found::Damaged, "a database that is not a settings store (no format version)"};
    }
    return ReadSettings(db, into);
}

// A read-only URI that tells SQLite the file cannot change: the one way to read
// a WAL file in a folder where its -shm cannot be created.
std::string ImmutableUri(const std::string& path) {
    std::error_code ec;
    std::string absolute = fs::absolute(path, ec).string();
    if (ec) absolute = path;
    std::string uri = "file:";
    for (unsigned char c : absolute) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            // Holds a percent sign, two hex digits and the terminating zero: a space becomes %20.
            // An unescaped question mark or hash sign in a folder name would end the path early.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?immutable=1";
}

// The file's first bytes: anything but an empty file or a SQLite header is not ours to open.
bool LooksLikeDatabase(const std::string& path, std::uintmax_t size) {
    static const char magic[] = "SQLite format 3";  // and its terminating zero
    if (size < 512) return false;                   // the smallest page
    std::ifstream file(path, std::ios::binary);
    char header[sizeof magic] = {};
    file.read(header, sizeof header);
    return file.gcount() == sizeof header && std::memcmp(header, magic, sizeof magic) == 0;
}

// A float's bits (the web build's C++ library has no std::bit_cast).
std::uint32_t FloatBits(float value) {
    static_assert(sizeof(float) == sizeof(std::uint32_t));
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

SqliteStore::SqliteStore(const std::string& dataFolder, Log& log, Syncing syncing)
    : log_(log),
      folder_(dataFolder),
      path_((fs::path(dataFolder) / "settings.db").string()),
      syncing_(syncing == Syncing::Always) {
    Open();
}

SqliteStore::~SqliteStore() {
    // A last try for values whose write failed, so a failure in the final moments of a run loses
    // nothing.
    if (!db_ && changedInMemory_) {
        triedReopen_ = false;  // the file may have room again since the last try
        Save();
    }
    if (db_ && !AllSaved()) {
        sqlite3_busy_timeout(db_, busyTimeoutMs);
        Save();
        if (db_ && !AllSaved())
            log_.Error("Settings store closed with changes it could not save: " + failure_);
    }
    CloseDatabase(true);
}

bool SqliteStore::Holds(const std::string& key, const MemoryStore::Value& value) const {
    if (!db_ || writeFailing_ || clearUnsaved_ || unsaved_.count(key)) return false;
    auto held = values_.Values().find(key);
    if (held == values_.Values().end() || held->second.index() != value.index()) return false;
    // Floats compare by their bits: a NaN holds a NaN, and -0 is not 0.
    if (const float* f = std::get_if<float>(&value))
        return FloatBits(*f) == FloatBits(std::get<float>(held->second));
    return std::get<int>(held->second) == std::get<int>(value);
}

void SqliteStore::SetInt(const std::string& key, int value) {
    if (Holds(key, value)) return;
    values_.SetInt(key, value);
    unsaved_.insert(key);
    Written();
}

void SqliteStore::SetFloat(const std::string& key, float value) {
    if (Holds(key, value)) return;
    values_.SetFloat(key, value);
    unsaved_.insert(key);
    Written();
}

void SqliteStore::DeleteAll() {
    values_.DeleteAll();
    unsaved_.clear();
    clearUnsaved_ = true;
    Written();
}

// A write is saved at once, or with the batch it is part of; a batch that wrote
// nothing (most frames are one) saves nothing, so a value whose write failed is
// tried again with the next write, as outside a batch.
void SqliteStore::Written() {
    if (InBatch())
        batchWrote_ = true;
    else
        Save();
}

void SqliteStore::CommitBatch() {
    if (!batchWrote_) return;
    batchWrote_ = false;
    Save();
}

void SqliteStore::StartSyncing() {
    if (syncing_) return;
    syncing_ = true;
    // What the start wrote, the making of a fresh file included, goes on the disk.
    if (db_) StartWaitingForDisk(db_, unsynced_);
}

void SqliteStore::Open() {
    if (!folder_.empty()) {
        std::error_code ec;
        fs::create_directories(folder_, ec);
        if (ec) {
            std::string why = "cannot create the data folder " + folder_ + ": " + ec.message();
            log_.Error("Settings store cannot be opened: " + path_ + " (" + why + ")");
            KeepInMemoryOnly("Settings store write failed: " + why);
            return;
        }
    }
    Opened opened = OpenFile();
    if (opened.outcome == Outcome::Damaged) {
        if (!MoveAside(opened.reason)) return;
        opened = OpenFile();
        if (opened.outcome == Outcome::Damaged) opened.outcome = Outcome::Unusable;
    }
    if (opened.outcome == Outcome::Unusable) {
        OpenReadOnly(opened.reason);
        // A full disk or a lock at the start may pass: the writes try the file again.
        reopenable_ = true;
    }
    if (!db_) {
        unsaved_.clear();
        clearUnsaved_ = false;
    }
}

bool SqliteStore::Reopen() {
    auto now = std::chrono::steady_clock::now();
    if (!reopenable_ || (triedReopen_ && now - lastReopen_ < reopenInterval)) return false;
    triedReopen_ = true;
    lastReopen_ = now;
    MemoryStore played = values_;  // the values of this run win over the file's
    Opened opened = OpenFile();
    values_ = std::move(played);
    if (opened.outcome != Outcome::Ready) {
        CloseDatabase(false);
        if (opened.outcome == Outcome::Newer) reopenable_ = false;
        return false;
    }
    reopenable_ = false;
    clearUnsaved_ = true;
    unsaved_.clear();
    for (const auto& entry : values_.Values()) unsaved_.insert(entry.first);
    writeFailing_ = true;  // logs "saving again" once the values are in
    return true;
}

SqliteStore::Opened SqliteStore::OpenFile() {
    std::error_code ec;
    // The store's files are its own: a link planted under one of their names is
    // never followed (SQLite would refuse a link as a journal, and so never save).
    if (fs::is_symlink(fs::symlink_status(path_, ec)))
        return {Outcome::Damaged, "a link, not a file"};
    for (const char* side : sideFiles) {
        const std::string file = path_ + side;
        fs::file_status status = fs::symlink_status(file, ec);
        if (!fs::exists(status) || fs::is_regular_file(status)) continue;
        fs::remove(file, ec);  // a link or a FIFO goes itself; what it names stays as it was
        log_.Error("Settings store removed " + file + ", which was not a file of its own" +
                   (ec ? " (" + ec.message() + ")" : std::string()));
    }
    if (std::string why; !DataFolder::MayOpenByName(path_, &why))
        return {Outcome::Damaged, why};  // never a FIFO or device
    std::uintmax_t size = fs::file_size(path_, ec);
    if (!ec && size > 0 && !LooksLikeDatabase(path_, size))
        return {Outcome::Damaged, "not a database file"};

    int rc =
        sqlite3_open_v2(path_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        CloseDatabase(false);
        return {IsDamage(rc) ? Outcome::Damaged : Outcome::Unusable, why};
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs);

    MemoryStore read;
    Inspection inspection = Inspect(db_, read);
    auto fail = [this](Outcome outcome, const std::string& why) {
        CloseDatabase(false);
        return Opened{outcome, why};
    };
    switch (inspection.found) {
        case Found::Damaged:
            return fail(Outcome::Damaged, inspection.reason);
        case Found::Unusable:
            return fail(Outcome::Unusable, inspection.reason);
        case Found::Newer:
            // No checkpoint either: the file stays exactly as the newer version left it.
            CloseDatabase(false);
            values_ = std::move(read);
            log_.Write("Settings store written by a newer version, used read-only: " + path_);
            KeepInMemoryOnly("Settings store changes last for this run only: " + path_ +
                             " is read-only");
            return {Outcome::Newer, ""};
        case Found::Ready:
            values_ = std::move(read);
            break;
        case Found::Fresh:
            break;
    }

    // A fresh file holds nothing a power cut could take, so it is made without waiting
    // for the disk; the checkpoint below (or StartSyncing's) syncs it once it is made.
    const bool fresh = inspection.found == Found::Fresh;
    const char* madeAs = fresh ? "PRAGMA synchronous = OFF" : "PRAGMA synchronous = NORMAL";
    for (const char* setup : {madeAs, "PRAGMA journal_mode = WAL"}) {
        Statement pragma(db_, setup);
        rc = pragma.prepared == SQLITE_OK ? pragma.Step() : pragma.prepared;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return fail(IsDamage(rc) ? Outcome::Damaged : Outcome::Unusable, sqlite3_errmsg(db_));
    }
    if ((rc = LimitWal(db_)) != SQLITE_OK)
        return fail(IsDamage(rc) ? Outcome::Damaged : Outcome::Unusable, sqlite3_errmsg(db_));
    if (fresh) {
        rc = sqlite3_exec(db_, createSchema, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return fail(IsDamage(rc) ? Outcome::Damaged : Outcome::Unusable, sqlite3_errmsg(db_));
        unsynced_ = true;
    }
    if ((rc = WaitForDisk(db_, syncing_)) != SQLITE_OK)
        return fail(IsDamage(rc) ? Outcome::Damaged : Outcome::Unusable, sqlite3_errmsg(db_));
    // Every page the store has goes into the file itself, so later checkpoints
    // rewrite pages in place and need no room the disk may not have; this also
    // empties a log a killed run left behind. A fresh file made before StartSyncing
    // keeps its pages in the log until then.
    if (syncing_ || !fresh) EmptyWal(db_);
    if (syncing_) unsynced_ = false;
    if ((rc = sqlite3_prepare_v2(db_, writeValue, -1, &write_, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v2(db_, clearValues, -1, &clear_, nullptr)) != SQLITE_OK) {
        return fail(IsDamage(rc) ? Outcome::Damaged : Outcome::Unusable, sqlite3_errmsg(db_));
    }
    return {Outcome::Ready, ""};
}

void SqliteStore::OpenReadOnly(const std::string& why) {
    log_.Error("Settings store cannot be opened for writing: " + path_ + " (" + why + ")");
    KeepInMemoryOnly("Settings store write failed: " + why + " (" + path_ + ")");
    std::error_code ec;
    if (!fs::exists(path_, ec)) return;

    std::string lastReason = why;
    const std::pair<std::string, int> attempts[] = {
        {path_, SQLITE_OPEN_READONLY},
        {ImmutableUri(path_), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI},
    };
    for (const auto& [name, flags] : attempts) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        Inspection inspection{Found::Unusable, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
        MemoryStore read;
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, busyTimeoutMs);
            inspection = Inspect(db, read);
        }
        sqlite3_close(db);
        switch (inspection.found) {
            case Found::Fresh:
                return;
            case Found::Ready:
                values_ = std::move(read);
                return;
            case Found::Newer:
                values_ = std::move(read);
                log_.Write("Settings store written by a newer version, used read-only: " + path_);
                return;
            case Found::Damaged:
                log_.Error("Settings store damaged, cannot be moved aside: " + path_ + " (" +
                           inspection.reason + ")");
                return;
            case Found::Unusable:
                lastReason = inspection.reason;
                break;
        }
    }
    log_.Error("Settings store cannot be read: " + path_ + " (" + lastReason + ")");
}

bool SqliteStore::MoveAside(const std::string& reason) {
    auto taken = [this](int n) {
        std::string base = path_ + ".damaged-" + std::to_string(n);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(base, ec))) return true;
        for (const char* side : sideFiles) {
            if (fs::exists(fs::symlink_status(base + side, ec))) return true;
        }
        return false;
    };
    int n = 1;
    while (taken(n)) ++n;
    std::string target = path_ + ".damaged-" + std::to_string(n);

    std::error_code ec;
    fs::rename(path_, target, ec);
    if (ec) {
        log_.Error("Settings store damaged, cannot be moved aside: " + path_ + " (" + reason +
                   "; " + ec.message() + ")");
        KeepInMemoryOnly("Settings store write failed: " + path_ +
                         " is damaged and cannot be moved aside");
        return false;
    }
    for (const char* side : sideFiles) {
        std::string file = path_ + side;
        if (!fs::exists(fs::symlink_status(file, ec))) continue;
        fs::rename(file, target + side, ec);
        if (ec) log_.Error("Settings store cannot move aside " + file + " (" + ec.message() + ")");
    }
    log_.Error("Settings store damaged, moved aside: " + path_);
    log_.Error("Settings store damage: " + OneLine(reason) + "; the damaged file is kept as " +
               target);
    return true;
}

void SqliteStore::CloseDatabase(bool checkpoint) {
    sqlite3_finalize(write_);
    sqlite3_finalize(clear_);
    write_ = clear_ = nullptr;
    if (!db_) return;
    // Without a checkpoint the main file and its WAL are left exactly as they are.
    if (!checkpoint) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // close_v2: a statement of a failed open may still be alive; the connection then
    // goes as soon as that statement is finalized, instead of staying open for good.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Save passes failure_ itself as the reason, so the reference must be used before the Save below,
// which can overwrite it.
void SqliteStore::RecoverFromDamage(const std::string& reason) {
    CloseDatabase(false);
    unsaved_.clear();
    clearUnsaved_ = false;
    // Save and this method call each other. When the replacement file turns out damaged as well,
    // the flag ends the cycle and the store goes on in memory.
    if (recovering_) {
        KeepInMemoryOnly("Settings store write failed: " + reason);
        return;
    }
    if (!MoveAside(reason)) return;
    // With the old file gone this normally finds a fresh database, and OpenFile leaves values_
    // alone in that case, so the current values survive the switch.
    Opened opened = OpenFile();
    if (opened.outcome != Outcome::Ready) {
        CloseDatabase(false);
        log_.Error("Settings store cannot be opened: " + path_ + " (" + opened.reason + ")");
        KeepInMemoryOnly("Settings store write failed: " + opened.reason + " (" + path_ + ")");
        return;
    }
    // Every value in memory was read whole from the file or written since: the fresh file keeps
    // them.
    for (const auto& entry : values_.Values()) unsaved_.insert(entry.first);
    recovering_ = true;
    Save();
    recovering_ = false;
}

void SqliteStore::KeepInMemoryOnly(const std::string& firstWriteLine) {
    memoryOnlyLine_ = firstWriteLine;
    memoryOnlyLogged_ = false;
}

void SqliteStore::Save() {
    if (!db_ && !Reopen()) {
        if (!memoryOnlyLogged_ && !memoryOnlyLine_.empty()) log_.Write(memoryOnlyLine_);
        memoryOnlyLogged_ = true;
        changedInMemory_ = true;
        unsaved_.clear();
        clearUnsaved_ = false;
        return;
    }
    int rc = WriteUnsaved();
    if ((rc & 0xff) == SQLITE_FULL) {
        // The room the change lacks may be the log's own: empty it, then try once more.
        EmptyWal(db_);
        rc = WriteUnsaved();
    }
    if (rc == SQLITE_OK) {
        if (!syncing_) unsynced_ = true;
        if (writeFailing_) {
            log_.Write("Settings store saving again: " + path_);
            sqlite3_busy_timeout(db_, busyTimeoutMs);
        }
        writeFailing_ = false;
        DataFolder::Persist();
        return;
    }
    if (IsDamage(rc)) {
        RecoverFromDamage(failure_);
        return;
    }
    if (!writeFailing_) {
        log_.Error("Settings store write failed: " + failure_ +
                   "; the values are kept and saved once writing works again");
        sqlite3_busy_timeout(db_, 0);
    }
    writeFailing_ = true;
}

// Every change not yet in the file, in one transaction: all of it reaches the
// file or none of it does.
int SqliteStore::WriteUnsaved() {
    if (!clearUnsaved_ && unsaved_.empty()) return SQLITE_OK;
    int rc = Exec("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK && clearUnsaved_) rc = Run(clear_);
    for (auto key = unsaved_.begin(); rc == SQLITE_OK && key != unsaved_.end(); ++key)
        rc = SaveValue(*key);
    if (rc == SQLITE_OK) rc = Exec("COMMIT");
    if (rc != SQLITE_OK) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }
    clearUnsaved_ = false;
    unsaved_.clear();
    return SQLITE_OK;
}

int SqliteStore::Exec(const char* sql) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) failure_ = std::string(sqlite3_errmsg(db_)) + " (" + path_ + ")";
    return rc;
}

int SqliteStore::SaveValue(const std::string& key) {
    const MemoryStore::Value& value = values_.Values().at(key);
    int rc =
        sqlite3_bind_text(write_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (const int* number = std::get_if<int>(&value)) {
        if (rc == SQLITE_OK) rc = sqlite3_bind_text(write_, 2, "int", -1, SQLITE_STATIC);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(write_, 3, *number);
    } else {
        float real = std::get<float>(value);
        if (rc == SQLITE_OK) rc = sqlite3_bind_text(write_, 2, "float", -1, SQLITE_STATIC);
        if (rc == SQLITE_OK)
            rc = std::isnan(real) ? sqlite3_bind_null(write_, 3)
                                  : sqlite3_bind_double(write_, 3, real);
    }
    if (rc != SQLITE_OK) {
        failure_ = std::string(sqlite3_errmsg(db_)) + " (" + path_ + ")";
        sqlite3_clear_bindings(write_);
        return rc;
    }
    return Run(write_);
}

int SqliteStore::Run(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) failure_ = std::string(sqlite3_errmsg(db_)) + " (" + path_ + ")";
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace platform
