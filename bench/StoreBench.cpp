// Settings writes: SqliteStore::SetInt against raw SQLite running the same
// INSERT OR REPLACE through a prepared statement, on a file in a temporary
// folder with the store's journal (WAL) and sync (FULL) settings.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "BenchSupport.h"
#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"

namespace {

constexpr int kKeys = 16;  // a handful of settings written in turn, as a game writes them

// The index wraps at kKeys, so Key(17) gives the same "bench.key1" as Key(1).
std::string Key(int i) {
    return "bench.key" + std::to_string(i % kKeys);
}

void SqliteStoreWrite(benchmark::State& state) {
    bench::TempFolder data;
    platform::Log log;
    platform::SqliteStore store(data.Path(), log);
    if (!store.Persistent())
        bench::Fail("the settings store did not open a file in " + data.Path());
    // The keys are built before the loop so that the timing leaves out string building.
    std::string keys[kKeys];
    for (int i = 0; i < kKeys; ++i) keys[i] = Key(i);
    int i = 0;
    for (auto _ : state) {
        store.SetInt(keys[i % kKeys], i);
        ++i;
    }
    // i is now one past the last value written: after 20 writes it is 20, and keys[19 % 16],
    // keys[3], must hold 19. This needs at least one iteration, or the index would be -1.
    if (store.GetInt(keys[(i - 1) % kKeys]) != i - 1)
        state.SkipWithError("the last write did not read back");
}

// Runs SQL whose result rows are not needed. SQLite allocates the message, so it is copied into
// why before sqlite3_free releases it.
void Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string why = message ? message : "unknown";
        sqlite3_free(message);
        bench::Fail(std::string("raw SQLite: ") + sql + ": " + why);
    }
}

void RawSqliteWrite(benchmark::State& state) {
    bench::TempFolder data;
    std::string path = data.Path() + "/settings.db";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        bench::Fail("raw SQLite cannot open " + path);
    Exec(db, "PRAGMA journal_mode = WAL");
    // Unlike WAL mode, which the database file remembers, this setting belongs to the connection
    // and has to be made on the one that writes.
    Exec(db, "PRAGMA synchronous = FULL");
    // The primary key on key is what lets INSERT OR REPLACE overwrite a row; without it the table
    // would grow with each write. The CHECK constraints are evaluated on each write and so are
    // part of the measured cost.
    Exec(db,
         "CREATE TABLE settings (key TEXT NOT NULL PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
         "('int', 'float')),"
         " value CHECK ((kind = 'int' AND typeof(value) = 'integer' AND value BETWEEN -2147483648 "
         "AND 2147483647)"
         " OR (kind = 'float' AND typeof(value) IN ('real', 'null'))))");
    sqlite3_stmt* write = nullptr;
    if (sqlite3_prepare_v2(db,
                           "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)",
                           -1, &write, nullptr) != SQLITE_OK)
        bench::Fail("raw SQLite cannot prepare the write");
    std::string keys[kKeys];
    for (int i = 0; i < kKeys; ++i) keys[i] = Key(i);
    int i = 0;
    for (auto _ : state) {
        const std::string& key = keys[i % kKeys];
        sqlite3_bind_text(write, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(write, 2, "int", -1, SQLITE_STATIC);
        sqlite3_bind_int(write, 3, i);
        // No transaction is open, so each step commits on its own and its time includes the sync.
        if (sqlite3_step(write) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        // A stepped statement must be reset before it can be bound again; the reset alone keeps
        // the old bindings.
        sqlite3_reset(write);
        sqlite3_clear_bindings(write);
        ++i;
    }
    // The statement goes first, as sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(write);
    sqlite3_close(db);
}

BENCHMARK(SqliteStoreWrite)
    ->Name("StoreWrite/SqliteStore")
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5);
BENCHMARK(RawSqliteWrite)
    ->Name("StoreWrite/RawSqlite")
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5);

}  // namespace
