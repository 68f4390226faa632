/*
 * Makes a SQLite store refuse writes after a set number of them, and reads back the rows it has
 * committed. The refusal lives in the database file as a counter table and two triggers, so it
 * also applies to other connections that write to kv. Each function opens its own short-lived
 * connection and reports failure through its return value and the error text.
 */
#include "support/refused_write.h"

#include <sqlite3.h>

namespace dd::test {

namespace {

// A BEFORE trigger that raises aborts the game's statement, which the store takes as the disk refusing
// the write; the countdown is written by the same statement, so it rolls back with it.
constexpr const char* kRefusal =
    "CREATE TABLE IF NOT EXISTS refused_write(allowed INTEGER NOT NULL);"
    "DELETE FROM refused_write;"
    "INSERT INTO refused_write VALUES(?);"
    "CREATE TRIGGER IF NOT EXISTS refuse_insert BEFORE INSERT ON kv BEGIN"
    " SELECT RAISE(ABORT, 'write refused') WHERE (SELECT allowed FROM refused_write) <= 0;"
    " UPDATE refused_write SET allowed = allowed - 1; END;"
    "CREATE TRIGGER IF NOT EXISTS refuse_delete BEFORE DELETE ON kv BEGIN"
    " SELECT RAISE(ABORT, 'write refused') WHERE (SELECT allowed FROM refused_write) <= 0;"
    " UPDATE refused_write SET allowed = allowed - 1; END;";

// SQLite can hand out a handle even when opening fails, so it is closed on every path. Closing
// also rolls back a transaction left open by an early return.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close(db); }
};

// Neither caller passes a create flag, so a missing store is an error instead of a new empty file.
bool open(Connection& c, const std::filesystem::path& store, int flags, std::string& error) {
    const int rc = sqlite3_open_v2(store.c_str(), &c.db, flags, nullptr);
    if (rc != SQLITE_OK) {
        error = "cannot open " + store.string() + ": " + sqlite3_errstr(rc);
        return false;
    }
    sqlite3_busy_timeout(c.db, 5000);
    return true;
}

}  // namespace

bool refuseWritesAfter(const std::filesystem::path& store, int allowed, std::string& error) {
    Connection c;
    if (!open(c, store, SQLITE_OPEN_READWRITE, error)) return false;
    // Takes the write lock at once, so waiting for another writer happens here and not halfway
    // through the setup.
    if (sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(c.db);
        return false;
    }
    // Statement by statement, for the one bound value.
    for (const char* sql = kRefusal; *sql != '\0';) {
        sqlite3_stmt* statement = nullptr;
        const char* rest = nullptr;
        // Each statement must run before the next is prepared, since later ones name the table
        // created first.
        if (sqlite3_prepare_v2(c.db, sql, -1, &statement, &rest) != SQLITE_OK) {
            error = sqlite3_errmsg(c.db);
            return false;
        }
        if (statement == nullptr) break;  // only blanks were left
        // Inserts and deletes share this count: with 2, two row writes take it to 0 and the third
        // is aborted.
        if (sqlite3_bind_parameter_count(statement) == 1) sqlite3_bind_int(statement, 1, allowed);
        const int rc = sqlite3_step(statement);
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE) {
            error = sqlite3_errmsg(c.db);
            return false;
        }
        sql = rest;
    }
    if (sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(c.db);
        return false;
    }
    return true;
}

std::optional<std::map<std::string, std::string>> committedRows(const std::filesystem::path& store,
                                                                std::string& error) {
    Connection c;
    if (!open(c, store, SQLITE_OPEN_READONLY, error)) return std::nullopt;
    sqlite3_stmt* rows = nullptr;
    // Quoting keeps types apart: integer 7 reads as 7, text 7 as '7'.
    if (sqlite3_prepare_v2(c.db, "SELECT key, coalesce(CAST(int_value AS TEXT), quote(text_value)) FROM kv",
                           -1, &rows, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(c.db);
        return std::nullopt;
    }
    std::map<std::string, std::string> out;
    int rc;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
        out.emplace(key ? key : "", value ? value : "");
    }
    // The message is read before finalizing, and a read that breaks off yields nullopt, not a
    // partial map.
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(c.db);
    sqlite3_finalize(rows);
    if (rc != SQLITE_DONE) return std::nullopt;
    return out;
}

}  // namespace dd::test
