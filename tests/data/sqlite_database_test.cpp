#include "data/sqlite_database.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "data/explorer_block_cache.h"
#include "data/store_notices.h"
#include "data/transaction_history_cache.h"
#include "support/log_capture.h"
#include "support/planted_names.h"
#include "support/test_env.h"

namespace zentara::data {
namespace {

namespace fs = std::filesystem;

// The database's own name and the names SQLite gives its side files.
constexpr const char* kSuffixes[] = {"", "-journal", "-wal", "-shm"};

int countRows(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM t", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        n = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return n;
}

// A database as the caches use one: opened, written in its journals, read back after a reopen.
bool useBareDatabase(const std::string& path) {
    sqlite3* db = openCacheDatabase(path, "test", "test database");
    if (!db) return false;
    const bool written = execSql(db, "CREATE TABLE IF NOT EXISTS t (v INTEGER)", "Test") &&
                         execSql(db, "INSERT INTO t VALUES (1)", "Test");
    const int before = countRows(db);
    sqlite3_close(db);
    db = openCacheDatabase(path, "test", "test database");
    if (!db) return false;
    const bool read = countRows(db) == before && before > 0;
    sqlite3_close(db);
    return written && read;
}

bool useExplorerCache(const std::string& path) {
    const ExplorerBlockCache::Block block{7, std::string(64, 'a'), 2, 1000, 1700000007, 1.5};
    {
        ExplorerBlockCache cache(path, "");
        if (!cache.upsertBlock(block)) return false;
    }
    ExplorerBlockCache cache(path, "");
    const auto range = cache.getRange(7, 7);
    return range.size() == 1 && range.begin()->second.hash == block.hash;
}

bool useHistoryCache(const std::string& path) {
    const std::string identity = TransactionHistoryCache::makeWalletIdentity({"zs1a"}, {"t1a"});
    TransactionInfo tx;
    tx.txid = "aa";
    tx.type = "receive";
    {
        TransactionHistoryCache cache(path);
        if (!cache.unlockForWallet(identity, "secret") || !cache.saveSnapshot(identity, 10, "h10", {tx}, 5, {})) {
            return false;
        }
    }
    return TransactionHistoryCache(path).snapshotCount() == 1;
}

struct CacheUse {
    const char* name;
    bool (*use)(const std::string& path);
};
constexpr CacheUse kCaches[] = {
    {"the explorer block cache", &useExplorerCache},
    {"the transaction history cache", &useHistoryCache},
};

bool logged(const test::LogCapture& log, const std::string& text) {
    for (const std::string& message : log.messages()) {
        if (message.find(text) != std::string::npos) return true;
    }
    return false;
}

// Each of the database's names is a plain private file of this user with one name, or nothing.
::testing::AssertionResult namesAreOwnOrFree(const std::string& path) {
    for (const char* suffix : kSuffixes) {
        const std::string name = path + suffix;
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0) continue;
        if (auto own = test::isPlainPrivateFileWith(name, ""); !own) return own;
    }
    return ::testing::AssertionSuccess();
}

// Planted at any of its names before it opens, what SQLite would have written through (a
// database, a journal to roll back, a shared-memory index grown to 32 KiB, a mode of 0600) reaches
// nothing outside: the name goes, the database works, and its own name or a folder moved aside
// is told.
TEST(SqliteDatabaseTest, NothingPlantedAtADatabasesNamesIsFollowed) {
    for (const char* suffix : kSuffixes) {
        for (const test::PlantedKind& kind : test::plantedKinds()) {
            SCOPED_TRACE(std::string("at \"") + suffix + "\": " + kind.what);
            const fs::path dir = test::makeTempDir("planted-db");
            const std::string path = (dir / "cache.sqlite").string();
            // A side file's name matters beside a database that is there already.
            if (*suffix) {
                ASSERT_TRUE(useBareDatabase(path));
            }
            const test::PlantedName planted(kind.kind, path + suffix, dir / "outside");
            takeStoreNotices();
            test::LogCapture log;
            EXPECT_TRUE(useBareDatabase(path));
            EXPECT_TRUE(planted.leftAlone());
            EXPECT_TRUE(namesAreOwnOrFree(path));
            EXPECT_TRUE(logged(log, "that stood at " + path + suffix)) << testing::PrintToString(log.messages());

            const bool folderKept = kind.kind == test::Planted::FolderWithFile;
            const bool told = folderKept || (!*suffix && kind.kind != test::Planted::EmptyFolder);
            const auto notices = takeStoreNotices();
            ASSERT_EQ(notices.size(), told ? 1u : 0u);
            if (!told) continue;
            EXPECT_EQ(notices[0].kind, StoreKind::ProgramFile);
            EXPECT_EQ(notices[0].event, folderKept ? StoreEvent::FolderKeptAside : StoreEvent::NotOwnFile);
            EXPECT_EQ(notices[0].path, path + suffix);
            if (folderKept) {
                EXPECT_EQ(notices[0].keptCopy.rfind(path + suffix + ".kept-", 0), 0u) << notices[0].keptCopy;
            }
        }
    }
}

// Each cache opens through the same guard: with one kind planted at all four names at once, it
// works on files of its own and what was planted is as it was.
TEST(SqliteDatabaseTest, EveryCacheWorksBesideWhatWasPlantedAtItsNames) {
    for (const CacheUse& cache : kCaches) {
        for (const test::PlantedKind& kind : test::plantedKinds()) {
            SCOPED_TRACE(std::string(cache.name) + ": " + kind.what);
            const fs::path dir = test::makeTempDir("planted-cache");
            const std::string path = (dir / "cache.sqlite").string();
            std::vector<std::unique_ptr<test::PlantedName>> planted;
            for (const char* suffix : kSuffixes) {
                planted.push_back(std::make_unique<test::PlantedName>(kind.kind, path + suffix, dir / "outside"));
            }
            EXPECT_TRUE(cache.use(path));
            for (const auto& each : planted) EXPECT_TRUE(each->leftAlone());
            EXPECT_TRUE(namesAreOwnOrFree(path));
        }
    }
    takeStoreNotices();
}

// Put at a name while the database is open: SQLite writes on through the files it holds, and
// what it unlinks by name at the end is only that name; the next open frees the rest.
TEST(SqliteDatabaseTest, NamesPlantedWhileItIsOpenReachNothingOutside) {
    for (const char* suffix : kSuffixes) {
        for (const test::PlantedKind& kind : test::plantedKinds()) {
            SCOPED_TRACE(std::string("at \"") + suffix + "\": " + kind.what);
            const fs::path dir = test::makeTempDir("planted-open-db");
            const std::string path = (dir / "cache.sqlite").string();
            sqlite3* db = openCacheDatabase(path, "test", "test database");
            ASSERT_NE(db, nullptr);
            ASSERT_TRUE(execSql(db, "CREATE TABLE t (v INTEGER)", "Test"));
            ASSERT_TRUE(execSql(db, "INSERT INTO t VALUES (1)", "Test"));
            fs::remove_all(path + suffix);
            const test::PlantedName planted(kind.kind, path + suffix, dir / "outside");
            execSql(db, "INSERT INTO t VALUES (2)", "Test");
            execSql(db, "PRAGMA wal_checkpoint(TRUNCATE)", "Test");
            execSql(db, "INSERT INTO t VALUES (3)", "Test");
            sqlite3_close(db);
            EXPECT_TRUE(planted.leftAlone());

            db = openCacheDatabase(path, "test", "test database");
            ASSERT_NE(db, nullptr);
            EXPECT_TRUE(execSql(db, "CREATE TABLE IF NOT EXISTS t (v INTEGER)", "Test"));
            EXPECT_TRUE(execSql(db, "INSERT INTO t VALUES (4)", "Test"));
            EXPECT_GE(countRows(db), 1);
            sqlite3_close(db);
            EXPECT_TRUE(planted.leftAlone());
            EXPECT_TRUE(namesAreOwnOrFree(path));
        }
    }
    takeStoreNotices();
}

// SQLite makes its side files itself, whenever a connection needs them (here one of its own,
// opened by name beside what was planted): those opens too take only files of their own.
TEST(SqliteDatabaseTest, SqlitesOwnOpensOfItsSideFilesTakeOnlyFilesOfTheirOwn) {
    const fs::path dir = test::makeTempDir("planted-raw");
    ASSERT_TRUE(useBareDatabase((dir / "first.sqlite").string()));
    for (const char* suffix : {"-wal", "-shm"}) {
        for (const test::PlantedKind& kind : test::plantedKinds()) {
            SCOPED_TRACE(std::string("at \"") + suffix + "\": " + kind.what);
            const std::string path = (test::makeTempDir("raw-db") / "cache.sqlite").string();
            ASSERT_TRUE(useBareDatabase(path));
            const test::PlantedName planted(kind.kind, path + suffix, dir / "outside");
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            EXPECT_TRUE(execSql(db, "INSERT INTO t VALUES (2)", "Test"));
            EXPECT_EQ(countRows(db), 2);
            sqlite3_close(db);
            EXPECT_TRUE(planted.leftAlone());
            EXPECT_TRUE(namesAreOwnOrFree(path));
        }
    }
    takeStoreNotices();
}

// A database of an older run left readable by others is made private through its descriptor;
// what it holds stays.
TEST(SqliteDatabaseTest, TheDatabaseAndItsJournalsArePrivate) {
    const fs::path dir = test::makeTempDir("private-db");
    const std::string path = (dir / "cache.sqlite").string();
    ASSERT_TRUE(useBareDatabase(path));
    ::chmod(path.c_str(), 0644);
    sqlite3* db = openCacheDatabase(path, "test", "test database");
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(execSql(db, "INSERT INTO t VALUES (2)", "Test"));
    EXPECT_EQ(countRows(db), 2);
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(test::fileMode(path + suffix), 0600u) << suffix;
    sqlite3_close(db);
}

// The folder may be reached through a link of the user's: only a link at the database's own
// names is refused.
TEST(SqliteDatabaseTest, AFolderReachedThroughALinkOpens) {
    const fs::path dir = test::makeTempDir("linked-folder");
    fs::create_directory(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "linked");
    ASSERT_TRUE(useBareDatabase((dir / "linked" / "cache.sqlite").string()));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "real" / "cache.sqlite")));
}

// The rows a copy of the database's file alone holds (no -wal, no -shm beside it): -1 when the
// copy has no such table.
int rowsInTheFileAlone(const std::string& path, const char* table) {
    const fs::path copy = test::makeTempDir("file-alone") / "copy.sqlite";
    std::error_code ec;
    fs::copy_file(path, copy, ec);
    if (ec) return -1;
    sqlite3* db = nullptr;
    int n = -1;
    if (sqlite3_open(copy.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        const std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            n = sqlite3_column_int(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return n;
}

// Each cache written and then closed as the program's end closes it (the object stays: the
// process leaves without destructors) leaves every row in its own file, also while another
// connection holds the file open, when the close is not the last one; before the close the rows
// stood only in the -wal.
TEST(SqliteDatabaseTest, AClosedCacheHoldsItsRowsInItsFileAlone) {
    struct Case {
        const char* name;
        const char* table;
        std::function<bool(const std::string& path)> writeAndClose;
    };
    const ExplorerBlockCache::Block block{7, std::string(64, 'a'), 2, 1000, 1700000007, 1.5};
    const std::string identity = TransactionHistoryCache::makeWalletIdentity({"zs1a"}, {"t1a"});
    TransactionInfo tx;
    tx.txid = "aa";
    tx.type = "receive";
    const Case cases[] = {
        {"the explorer block cache", "explorer_blocks",
         [&](const std::string& path) {
             ExplorerBlockCache cache(path, "");
             if (!cache.upsertBlock(block) || rowsInTheFileAlone(path, "explorer_blocks") > 0) return false;
             cache.close();
             return true;
         }},
        {"the transaction history cache", "transaction_history_snapshots",
         [&](const std::string& path) {
             TransactionHistoryCache cache(path);
             if (!cache.unlockForWallet(identity, "secret") || !cache.saveSnapshot(identity, 10, "h10", {tx}, 5, {}) ||
                 rowsInTheFileAlone(path, "transaction_history_snapshots") > 0) {
                 return false;
             }
             cache.close();
             return true;
         }},
    };
    for (const Case& c : cases) {
        for (const bool otherConnection : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (otherConnection ? ", another connection open" : ""));
            const std::string path = (test::makeTempDir("closed-cache") / "cache.sqlite").string();
            sqlite3* other = nullptr;
            if (otherConnection) {
                // Made first, so that the cache's close is not the file's last.
                sqlite3* made = openCacheDatabase(path, "test", "test database");
                ASSERT_NE(made, nullptr);
                sqlite3_close(made);
                ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
            }
            ASSERT_TRUE(c.writeAndClose(path));
            EXPECT_EQ(rowsInTheFileAlone(path, c.table), 1);
            std::error_code ec;
            EXPECT_EQ(fs::exists(path + "-wal", ec) ? fs::file_size(path + "-wal", ec) : 0u, 0u);
            sqlite3_close(other);
        }
    }
}

// The shared close on a bare database: the log is emptied into the file, and the handle is gone.
TEST(SqliteDatabaseTest, TheCloseWritesTheLogIntoTheFileAndForgetsTheHandle) {
    const std::string path = (test::makeTempDir("bare-close") / "cache.sqlite").string();
    sqlite3* db = openCacheDatabase(path, "test", "test database");
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(execSql(db, "CREATE TABLE t (v INTEGER)", "Test"));
    ASSERT_TRUE(execSql(db, "INSERT INTO t VALUES (1), (2), (3)", "Test"));
    EXPECT_EQ(rowsInTheFileAlone(path, "t"), -1);
    closeCacheDatabase(db, "test database");
    EXPECT_EQ(db, nullptr);
    EXPECT_EQ(rowsInTheFileAlone(path, "t"), 3);
    closeCacheDatabase(db, "test database");  // a closed one is left as it is
    EXPECT_EQ(db, nullptr);
}

}  // namespace
}  // namespace zentara::data
