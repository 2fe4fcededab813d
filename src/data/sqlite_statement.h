/*
 * Wraps SQLite's prepare, bind, step and read calls around one owned statement handle. A caller
 * checks ok() first, binds parameters counted from 1, calls step(), and after SQLITE_ROW reads
 * columns counted from 0. Nothing throws on an SQLite error: binds answer false and step() hands
 * back SQLite's own code.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sqlite3.h>

namespace zentara::data {

// One prepared statement, finalised when it goes out of scope, so that no statement
// outlives the call that prepared it. Texts and blobs are copied by SQLite (TRANSIENT).
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            // The handle is null after a failed prepare, and finalising null does nothing. SQL
            // that holds no statement also leaves it null, so ok() is false then too.
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
        }
    }
    ~SqliteStatement() { sqlite3_finalize(stmt_); }
    // A copy would finalise the same handle a second time.
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool ok() const { return stmt_ != nullptr; }

    bool bindText(int index, const std::string& text) {
        return sqlite3_bind_text(stmt_, index, text.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK;
    }
    bool bindBlob(int index, const std::vector<unsigned char>& bytes) {
        // data() of an empty vector may be null, which SQLite would bind as NULL and a NOT NULL
        // column would refuse. A zero-length zeroblob stays a real, empty blob.
        if (bytes.empty()) {
            return sqlite3_bind_zeroblob(stmt_, index, 0) == SQLITE_OK;
        }
        return sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }
    bool bindInt(int index, int value) { return sqlite3_bind_int(stmt_, index, value) == SQLITE_OK; }
    bool bindInt64(int index, std::int64_t value) {
        return sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(value)) == SQLITE_OK;
    }
    bool bindDouble(int index, double value) { return sqlite3_bind_double(stmt_, index, value) == SQLITE_OK; }

    int step() { return sqlite3_step(stmt_); }

    int columnInt(int column) const { return sqlite3_column_int(stmt_, column); }
    std::int64_t columnInt64(int column) const { return sqlite3_column_int64(stmt_, column); }
    double columnDouble(int column) const { return sqlite3_column_double(stmt_, column); }
    // A NULL reads as the empty text.
    std::string columnText(int column) const {
        const auto* text = sqlite3_column_text(stmt_, column);
        if (!text) {
            return {};
        }
        // The byte count is asked for after the text, so it is the length of the UTF-8 form.
        return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
    }
    bool columnIsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace zentara::data
