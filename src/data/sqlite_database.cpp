#include "data/sqlite_database.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "data/json_store.h"
#include "platform/files.h"
#include "util/logger.h"

namespace zentara::data {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSideFiles[] = {"-journal", "-wal", "-shm"};

bool isSideFile(std::string_view path) {
    for (std::string_view suffix : kSideFiles) {
        if (path.ends_with(suffix)) return true;
    }
    return false;
}

// SQLite opens a database and its journals by name, the -wal and -shm files again whenever it
// makes them anew while running, and with a mode of its own. Every open of a file (SQLite asks
// those with O_NOFOLLOW; a folder's, for forcing its entries to disk, and the random device's
// without) takes only a plain private file of this user with no other name: what else stands at
// the name loses it first, so no side file or database ever reaches a file outside. A temporary
// file made with O_EXCL opens nothing that stands at its name already.
int openOwnFileForSqlite(const char* path, int flags, int mode) {
    if (!(flags & O_NOFOLLOW) || (flags & O_EXCL)) return ::open(path, flags, static_cast<mode_t>(mode));
    const std::string what = describeNameAt(path);
    std::string kept;
    bool displaced = false;
    std::error_code ec;
    const int fd = platform::openOwnFile(path, flags, ec, &kept, &displaced);
    if (displaced && (fd >= 0 || ec == std::errc::no_such_file_or_directory)) {
        // The database itself, or a folder moved aside, is the user's to hear of; a journal is only logged.
        noteFreedName(path, what, kept, StoreKind::ProgramFile, !kept.empty() || !isSideFile(path));
    }
    errno = ec.value();
    return fd;
}

bool guardSqliteOpens() {
    static const bool guarded = [] {
        if (sqlite3_initialize() != SQLITE_OK) return false;
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        return vfs && vfs->iVersion >= 3 && vfs->xSetSystemCall &&
               vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&openOwnFileForSqlite)) ==
                   SQLITE_OK;
    }();
    return guarded;
}

// The folder resolved: SQLite follows a link on the way to the file, and refuses one only with
// SQLITE_OPEN_NOFOLLOW, which then must meet none in a folder the user linked.
std::string resolvedPath(const std::string& path) {
    const fs::path file(path);
    const fs::path parent = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(parent.c_str(), nullptr), &std::free);
    if (!real) return path;
    return (fs::path(real.get()) / file.filename()).string();
}

// Frees the database's names of what is not the cache's own before SQLite looks at them: a link
// at the database's name would be refused, and a journal found there would be taken for one to
// roll back.
void freeDatabaseNames(const std::string& path) {
    for (const char* suffix : {"", kSideFiles[0], kSideFiles[1], kSideFiles[2]}) {
        const std::string name = path + suffix;
        const int fd = openOwnFileForSqlite(name.c_str(), O_RDONLY | O_NOFOLLOW, 0);
        if (fd >= 0) ::close(fd);
    }
}

}  // namespace

sqlite3* openCacheDatabase(const std::string& path, const char* folderWhat, const char* cacheWhat) {
    auto& log = util::Logger::instance();
    const std::string parent = fs::path(path).parent_path().string();
    std::error_code ec;
    if (!parent.empty() && !platform::makeDirectories(parent, ec)) {
        log.log("Failed to create %s directory: %s\n", folderWhat, ec.message().c_str());
        return nullptr;
    }
    if (!guardSqliteOpens()) {
        log.log("Failed to open %s: SQLite's file opens cannot be checked\n", cacheWhat);
        return nullptr;
    }
    const std::string resolved = resolvedPath(path);
    sqlite3* handle = nullptr;
    int opened = SQLITE_CANTOPEN;
    // A link put at the name between the freeing and SQLite's look is refused, and freed again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        freeDatabaseNames(resolved);
        opened = sqlite3_open_v2(resolved.c_str(), &handle,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (opened != SQLITE_CANTOPEN_SYMLINK) break;
        sqlite3_close(handle);
        handle = nullptr;
    }
    if (opened != SQLITE_OK) {
        log.log("Failed to open %s: %s\n", cacheWhat, handle ? sqlite3_errmsg(handle) : sqlite3_errstr(opened));
        sqlite3_close(handle);
        return nullptr;
    }
    sqlite3_busy_timeout(handle, 2000);
    execSql(handle, "PRAGMA journal_mode=WAL", cacheWhat);
    execSql(handle, "PRAGMA synchronous=NORMAL", cacheWhat);
    return handle;
}

void closeCacheDatabase(sqlite3*& db, const char* cacheWhat) {
    if (!db) return;
    auto& log = util::Logger::instance();
    // The last connection's close writes the log back as well; this one also holds while another
    // connection (a tool, a second copy of the program) keeps the file open.
    const int checkpointed = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (checkpointed != SQLITE_OK) {
        log.log("Failed to write the log of %s into its file: %s\n", cacheWhat, sqlite3_errmsg(db));
    }
    if (sqlite3_close(db) != SQLITE_OK) {
        log.log("Failed to close %s at once: %s\n", cacheWhat, sqlite3_errmsg(db));
        sqlite3_close_v2(db);
    }
    db = nullptr;
}

bool execSql(sqlite3* db, const char* sql, const char* logPrefix) {
    if (!db) {
        return false;
    }
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) {
        return true;
    }
    util::Logger::instance().log("%s SQL error: %s\n", logPrefix, error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    return false;
}

}  // namespace zentara::data
