#pragma once

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The write-ahead log of the settings database, kept small enough for a nearly
// full disk: every connection to the file checkpoints after a few pages and
// truncates the log when it starts it again, so with the store's one-value
// writes the log holds no more than about 70 KB however long the game runs.
//
// Limits the log of db (a connection in WAL mode); SQLITE_OK or why not.
int LimitWal(sqlite3* db);

// Copies the log into the database and truncates it to nothing, so that space
// held by the log is free for the next write. True when the log is empty.
bool EmptyWal(sqlite3* db);

// Whether each commit of db waits until it is on the disk ("synchronous" FULL) or
// only the checkpoints do (NORMAL: in WAL mode a killed process still keeps every
// commit, whole, as the system holds what was written; a power cut may take the
// last ones back, never half of one). SQLITE_OK or why not.
int WaitForDisk(sqlite3* db, bool everyCommit);
// Makes every later commit of db wait for the disk and, when commits were made without
// waiting (unsynced), syncs them with a checkpoint: the log is synced, copied into the
// file, and the file synced. Clears unsynced.
void StartWaitingForDisk(sqlite3* db, bool& unsynced);

// Steps a write; when the disk is full, empties the log and steps it once more,
// as the room it lacks may be the log's own. The last step's result.
int StepMakingRoom(sqlite3* db, sqlite3_stmt* write);

}  // namespace platform
