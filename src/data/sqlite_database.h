#pragma once

#include <string>

#include <sqlite3.h>

// What the SQLite caches share: opening with the same pragmas, and running a statement
// that returns no rows. Failures are logged under the cache's own name and answered by
// nullptr or false, never by an exception.
namespace zentara::data {

// Opens (creating its parent folder) the database at `path` with WAL journal, NORMAL
// synchronisation and a 2,000 ms busy timeout. `folderWhat` and `cacheWhat` name the
// cache in the log ("Failed to create <folderWhat> directory", "Failed to open <cacheWhat>").
// The database and its side files (-journal, -wal, -shm), whenever SQLite opens them in the
// process, are only ever plain private files (0600) of this user with no other name: what else
// stands at one of those names loses it as platform::openOwnFile frees it, is logged, and, for
// the database's own name or a folder moved aside, told (a StoreNotice of the ProgramFile kind).
sqlite3* openCacheDatabase(const std::string& path, const char* folderWhat, const char* cacheWhat);

// Closes `db` (made null), first writing what its write-ahead log holds into the database file
// and emptying the log, so that the file alone holds every row: a copy of it, or a -wal lost or
// replaced later, loses nothing. The close also ends SQLite's own use of the side files. Failures
// are logged under `cacheWhat`; a handle whose statements are not all finalised yet is closed once
// they are. Call it on the thread that uses the database.
void closeCacheDatabase(sqlite3*& db, const char* cacheWhat);

// Runs `sql`; on failure logs "<logPrefix> SQL error: <message>" and returns false.
bool execSql(sqlite3* db, const char* sql, const char* logPrefix);

}  // namespace zentara::data
