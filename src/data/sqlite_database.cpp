#include "data/sqlite_database.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "platform/files.h"
#include "util/logger.h"

namespace zentara::data {

namespace fs = std::filesystem;

sqlite3* openCacheDatabase(const std::string& path, const char* folderWhat, const char* cacheWhat) {
    auto& log = util::Logger::instance();
    const std::string parent = fs::path(path).parent_path().string();
    std::error_code ec;
    if (!parent.empty() && !platform::makeDirectories(parent, ec)) {
        log.log("Failed to create %s directory: %s\n", folderWhat, ec.message().c_str());
        return nullptr;
    }
    // SQLite creates its -wal and -shm files with the database file's mode, so a private
    // database keeps its journals private too.
    if (!platform::makePrivateFile(path, ec)) {
        log.log("Failed to open %s: %s\n", cacheWhat, ec.message().c_str());
        return nullptr;
    }
    for (const char* journal : {"-wal", "-shm"}) {
        // A link planted at a journal's name is not followed: its target is not the cache's.
        struct stat st {};
        const std::string name = path + journal;
        if (::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::chmod(name.c_str(), platform::kPrivateFileMode);
    }
    sqlite3* handle = nullptr;
    if (sqlite3_open(path.c_str(), &handle) != SQLITE_OK) {
        log.log("Failed to open %s: %s\n", cacheWhat, handle ? sqlite3_errmsg(handle) : "unknown error");
        sqlite3_close(handle);
        return nullptr;
    }
    sqlite3_busy_timeout(handle, 2000);
    execSql(handle, "PRAGMA journal_mode=WAL", cacheWhat);
    execSql(handle, "PRAGMA synchronous=NORMAL", cacheWhat);
    return handle;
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
