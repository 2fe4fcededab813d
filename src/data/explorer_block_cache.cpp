/*
 * Stores blocks by height in one SQLite table and small text values, such as the chain tip, in
 * another. Public calls that touch the database go through ensureOpen, which creates the tables
 * and tries the one import of the older JSON cache. Failures come back as empty results, zero or
 * false. Rows follow the node's chain in two steps: reconcileTip compares the stored tip with the
 * node's, and when the node is ahead it returns a TipCheck. The caller then asks the node for its
 * hash at that stored height and passes it to resetForChain, which keeps or deletes the rows.
 */
#include "data/explorer_block_cache.h"

#include <exception>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "data/json_numbers.h"
#include "data/json_store.h"
#include "data/sqlite_statement.h"
#include "data/sqlite_database.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using data::SqliteStatement;

namespace {

// The column order is a contract with readBlockRow, which reads by position. The trailing space
// lets callers append their WHERE clause directly.
constexpr const char* kSelectColumns = "SELECT height, hash, tx_count, size, time, difficulty FROM explorer_blocks ";

// Applied on the way in and on the way out, so a row without a positive height or a hash is
// neither stored by upsertBlock nor returned. A default-constructed Block fails it.
bool acceptable(const ExplorerBlockCache::Block& b) { return b.height > 0 && !b.hash.empty(); }

ExplorerBlockCache::Block readBlockRow(const SqliteStatement& stmt) {
    ExplorerBlockCache::Block b;
    // Result columns count from 0, while the bind calls further down count parameters from 1.
    b.height = stmt.columnInt(0);
    b.hash = stmt.columnText(1);
    b.tx_count = stmt.columnInt(2);
    b.size = stmt.columnInt(3);
    b.time = stmt.columnInt64(4);
    b.difficulty = stmt.columnDouble(5);
    return b;
}

// LIKE wildcards in the user's text are meant literally.
std::string escapeLike(const std::string& query) {
    std::string out;
    out.reserve(query.size() + 2);
    for (const char c : query) {
        // The backslash is escaped too, because the query names it as the ESCAPE character. For
        // example, 5%_a becomes 5\%\_a and matches just that text.
        if (c == '%' || c == '_' || c == '\\') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    return out;
}

std::string appFolderFile(const char* name) { return (fs::path(util::getAppDataDir()) / name).string(); }

}  // namespace

ExplorerBlockCache::ExplorerBlockCache() : ExplorerBlockCache(getDefaultPath(), getLegacyJsonPath()) {}

// Keeps the two paths and opens nothing; the first call that needs the database does that. With an
// empty legacyJsonPath no JSON file is looked for.
ExplorerBlockCache::ExplorerBlockCache(std::string dbPath, std::string legacyJsonPath)
    : path_(std::move(dbPath)), legacy_json_path_(std::move(legacyJsonPath)) {}

ExplorerBlockCache::~ExplorerBlockCache() { close(); }

std::string ExplorerBlockCache::getDefaultPath() { return appFolderFile("explorer_blocks.sqlite"); }

std::string ExplorerBlockCache::getLegacyJsonPath() { return appFolderFile("explorer_blocks_cache.json"); }

// Opens on demand and returns at once when already open. db_ has to be set before the schema and
// import steps, because these use exec, getMeta and upsertBlock, and the latter two call
// ensureOpen again; they must meet the early return instead of starting another open.
bool ExplorerBlockCache::ensureOpen() {
    if (db_) {
        return true;
    }
    db_ = data::openCacheDatabase(path_, "explorer cache", "explorer block cache");
    if (!db_) {
        return false;
    }
    // A database without its tables is of no use, so it is closed again and the call reports
    // failure.
    if (!createSchema()) {
        close();
        return false;
    }
    migrateLegacyJson();
    return true;
}

void ExplorerBlockCache::close() { data::closeCacheDatabase(db_, "explorer block cache"); }

bool ExplorerBlockCache::exec(const char* sql) { return data::execSql(db_, sql, "Explorer block cache"); }

// Runs at every open, so each statement leaves existing tables and values as they are. The primary
// key on height is what lets upsertBlock replace a block instead of adding a second one at that
// height.
bool ExplorerBlockCache::createSchema() {
    return exec("CREATE TABLE IF NOT EXISTS explorer_blocks (height INTEGER PRIMARY KEY,hash TEXT NOT NULL,"
                "tx_count INTEGER NOT NULL,size INTEGER NOT NULL,time INTEGER NOT NULL,difficulty REAL NOT NULL)") &&
           exec("CREATE TABLE IF NOT EXISTS explorer_cache_meta (key TEXT PRIMARY KEY,value TEXT NOT NULL)") &&
           exec("INSERT OR IGNORE INTO explorer_cache_meta (key, value) VALUES ('schema_version', '1')");
}

void ExplorerBlockCache::migrateLegacyJson() {
    // The flag lives in the database itself, so a new database file gets its own import attempt.
    if (!db_ || getMeta("json_migrated") == "1") {
        return;
    }
    if (!legacy_json_path_.empty()) {
        try {
            // Only the program's own plain file: what else stands at the name is not read, and loses it.
            if (const auto legacy = data::readOwnStoreFile(legacy_json_path_, data::StoreKind::ProgramFile);
                legacy.text) {
                std::istringstream in(*legacy.text);
                Json doc;
                in >> doc;
                if (doc.is_object() && doc.contains("version") && doc["version"].get<int>() == 1) {
                    // One transaction covers the whole import; otherwise each upsertBlock would
                    // commit separately, which is slow for many rows.
                    exec("BEGIN IMMEDIATE TRANSACTION");
                    const auto blocks = doc.find("blocks");
                    if (blocks != doc.end() && blocks->is_array()) {
                        for (const auto& element : *blocks) {
                            if (!element.is_object()) {
                                continue;
                            }
                            Block b;
                            // A field of the wrong type throws, and this inner try limits the loss
                            // to one element: a block with "height": "12" is skipped and the next
                            // one is still read. Numbers out of range do not throw but are
                            // clamped, so a size of 3000000000 becomes 2147483647.
                            try {
                                b.height = data::clampedJsonValue<int>(element, "height", 0);
                                b.hash = element.value("hash", std::string());
                                b.tx_count = data::clampedJsonValue<int>(element, "tx_count", 0);
                                b.size = data::clampedJsonValue<int>(element, "size", 0);
                                b.time = data::clampedJsonValue<std::int64_t>(element, "time", 0);
                                b.difficulty = element.value("difficulty", 0.0);
                            } catch (const std::exception&) {
                                continue;
                            }
                            if (acceptable(b)) {
                                upsertBlock(b);
                            }
                        }
                    }
                    exec("COMMIT");
                    const int tipHeight = data::clampedJsonValue<int>(doc, "tip_height", 0);
                    const std::string tipHash = doc.value("tip_hash", std::string());
                    // Half a tip is not stored, since reconcileTip needs both the height and the
                    // hash to compare anything.
                    if (tipHeight > 0 && !tipHash.empty()) {
                        setTip(tipHeight, tipHash);
                    }
                }
            }
        } catch (const std::exception& e) {
            // Takes back the rows of an import that broke off before its COMMIT.
            exec("ROLLBACK");
            util::Logger::instance().log("Failed to migrate explorer JSON cache: %s\n", e.what());
        }
    }
    // Whatever happened, the import is not tried again for this database.
    setMeta("json_migrated", "1");
}

std::map<int, ExplorerBlockCache::Block> ExplorerBlockCache::getRange(int fromHeight, int toHeight) {
    std::map<int, Block> out;
    if (fromHeight > toHeight) {
        std::swap(fromHeight, toHeight);
    }
    // A range reaching down to 0 or below is refused, not trimmed: getRange(0, 10) returns
    // nothing, while getRange(10, 1) was swapped above and reads heights 1 to 10. An empty map can
    // also mean that the database did not open.
    if (fromHeight <= 0 || toHeight <= 0 || !ensureOpen()) {
        return out;
    }
    SqliteStatement stmt(db_, (std::string(kSelectColumns) + "WHERE height BETWEEN ? AND ? ORDER BY height DESC").c_str());
    if (!stmt.ok() || !stmt.bindInt(1, fromHeight) || !stmt.bindInt(2, toHeight)) {
        return out;
    }
    while (stmt.step() == SQLITE_ROW) {
        Block b = readBlockRow(stmt);
        if (acceptable(b)) {
            const int height = b.height;
            out[height] = std::move(b);
        }
    }
    return out;
}

std::vector<ExplorerBlockCache::Block> ExplorerBlockCache::search(const std::string& query, int limit) {
    std::vector<Block> out;
    if (query.empty() || limit <= 0 || !ensureOpen()) {
        return out;
    }
    // Parameter ?1 stands in both conditions and is bound once. The text may match anywhere, so 12
    // finds heights 512 and 1200 as well as hashes containing 12. LIKE ignores the case of ASCII
    // letters by default, so a hash is found in either case.
    SqliteStatement stmt(db_, (std::string(kSelectColumns) +
                               "WHERE CAST(height AS TEXT) LIKE ?1 ESCAPE '\\' OR hash LIKE ?1 ESCAPE '\\' "
                               "ORDER BY height DESC LIMIT ?2")
                                  .c_str());
    if (!stmt.ok() || !stmt.bindText(1, "%" + escapeLike(query) + "%") || !stmt.bindInt(2, limit)) {
        return out;
    }
    while (stmt.step() == SQLITE_ROW) {
        Block b = readBlockRow(stmt);
        if (acceptable(b)) {
            out.push_back(std::move(b));
        }
    }
    return out;
}

bool ExplorerBlockCache::upsertBlock(const Block& block) {
    if (!acceptable(block) || !ensureOpen()) {
        return false;
    }
    // A block already stored at this height is replaced as a whole row.
    SqliteStatement stmt(db_, "INSERT OR REPLACE INTO explorer_blocks (height, hash, tx_count, size, time, difficulty) "
                              "VALUES (?, ?, ?, ?, ?, ?)");
    if (!stmt.ok() || !stmt.bindInt(1, block.height) || !stmt.bindText(2, block.hash)) {
        return false;
    }
    // These results need no check: a parameter left unbound is NULL, the NOT NULL column refuses
    // it, and the step below then reports the failure.
    stmt.bindInt(3, block.tx_count);
    stmt.bindInt(4, block.size);
    stmt.bindInt64(5, block.time);
    stmt.bindDouble(6, block.difficulty);
    return stmt.step() == SQLITE_DONE;
}

// Returns 0 both for an empty table and for a database that cannot be read.
int ExplorerBlockCache::count() {
    if (!ensureOpen()) {
        return 0;
    }
    SqliteStatement stmt(db_, "SELECT COUNT(*) FROM explorer_blocks");
    if (!stmt.ok() || stmt.step() != SQLITE_ROW) {
        return 0;
    }
    return stmt.columnInt(0);
}

void ExplorerBlockCache::clear() {
    if (ensureOpen()) {
        // The meta table stays, so the stored tip survives and the JSON import is not repeated.
        exec("DELETE FROM explorer_blocks");
    }
}

// A missing key, a failed read and a stored empty value all give an empty string; callers treat
// each as not set.
std::string ExplorerBlockCache::getMeta(const std::string& key) {
    if (!ensureOpen()) {
        return {};
    }
    SqliteStatement stmt(db_, "SELECT value FROM explorer_cache_meta WHERE key = ?");
    if (!stmt.ok() || !stmt.bindText(1, key) || stmt.step() != SQLITE_ROW) {
        return {};
    }
    return stmt.columnText(0);
}

void ExplorerBlockCache::setMeta(const std::string& key, const std::string& value) {
    if (!ensureOpen()) {
        return;
    }
    SqliteStatement stmt(db_, "INSERT OR REPLACE INTO explorer_cache_meta (key, value) VALUES (?, ?)");
    if (stmt.ok() && stmt.bindText(1, key) && stmt.bindText(2, value)) {
        stmt.step();
    }
}

int ExplorerBlockCache::getMetaInt(const std::string& key, int defaultValue) {
    const std::string text = getMeta(key);
    if (text.empty()) {
        return defaultValue;
    }
    try {
        // Digits followed by other text still count: "12abc" gives 12.
        return std::stoi(text);
    } catch (const std::exception&) {  // no leading digits, or beyond the int range
        return defaultValue;
    }
}

void ExplorerBlockCache::setTip(int height, const std::string& hash) {
    // A height of 0 with an empty hash is how "no tip" is written; reconcileTip reads it that way.
    setMeta("tip_height", std::to_string(height < 0 ? 0 : height));
    setMeta("tip_hash", hash);
}

// With a stored tip at 100: a node at 90 clears the rows, a node at 100 clears them if its hash
// differs, and a node at 105 yields a TipCheck for height 100. The first two cases are settled
// here; the last needs an answer from the node first.
ExplorerBlockCache::TipCheck ExplorerBlockCache::reconcileTip(int currentHeight, const std::string& currentHash) {
    const TipCheck none;
    if (currentHeight <= 0 || !ensureOpen()) {
        return none;
    }
    const int storedHeight = getMetaInt("tip_height", 0);
    const std::string storedHash = getMeta("tip_hash");
    if (storedHeight <= 0 || storedHash.empty()) {
        // Without a stored tip there is nothing to compare, so the node's tip becomes the
        // reference for later calls.
        if (!currentHash.empty()) {
            setTip(currentHeight, currentHash);
        }
        return none;
    }
    if (currentHeight < storedHeight) {
        // The node is below our tip: whatever we hold above it may be from another branch.
        exec("DELETE FROM explorer_blocks");
        if (!currentHash.empty()) {
            setTip(currentHeight, currentHash);
        } else {
            // The old tip no longer applies and the new hash is unknown, so the tip is unset; a
            // later call that has a hash stores a fresh one.
            setTip(0, "");
        }
        return none;
    }
    if (currentHeight == storedHeight) {
        if (currentHash.empty()) {
            return none;
        }
        if (currentHash != storedHash) {
            exec("DELETE FROM explorer_blocks");
        }
        setTip(storedHeight, currentHash);
        return none;
    }
    if (currentHash.empty()) {
        return none;
    }
    // The stored tip is not advanced here. Until resetForChain moves it, each later call with a
    // higher node tip returns the same check.
    return TipCheck{true, storedHeight, storedHash};
}

void ExplorerBlockCache::resetForChain(const TipCheck& check, const std::string& nodeHashAtStoredHeight,
                                       int currentHeight, const std::string& currentHash) {
    if (!check.needsCheck || !ensureOpen()) {
        return;
    }
    if (nodeHashAtStoredHeight.empty()) {
        return;  // the node was not asked successfully; the next reconcileTip asks again
    }
    // An equal hash means the chain has merely grown past the stored tip, so the rows stay valid.
    // A different one means that block was replaced, and the rows may belong to the abandoned
    // branch.
    if (nodeHashAtStoredHeight != check.storedHash) {
        exec("DELETE FROM explorer_blocks");
    }
    // Without a usable current tip the old one stays, so the next reconcileTip compares against it
    // again.
    if (currentHeight > 0 && !currentHash.empty()) {
        setTip(currentHeight, currentHash);
    }
}

}  // namespace zentara
