#include "data/sqlite_database.h"

#include <exception>
#include <filesystem>

#include "util/logger.h"

namespace zentara::data {

namespace fs = std::filesystem;

sqlite3* openCacheDatabase(const std::string& path, const char* folderWhat, const char* cacheWhat) {
    auto& log = util::Logger::instance();
    try {
        const fs::path parent = fs::path(path).parent_path();
        if (!parent.empty()) {
            fs::create_directories(parent);
        }
    } catch (const std::exception& e) {
        log.log("Failed to create %s directory: %s\n", folderWhat, e.what());
        return nullptr;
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
