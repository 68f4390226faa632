#include "platform/store/key_value_store.h"

#include <sqlite3.h>

#include <climits>
#include <ctime>
#include <system_error>
#include <utility>

#include "platform/core/log.h"

namespace dd {

namespace {

// One row per key holding exactly one kind, so an int never reads back as a string or the reverse.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv("
    " key TEXT PRIMARY KEY NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT,"
    " CHECK ((int_value IS NULL) <> (text_value IS NULL))"
    ") WITHOUT ROWID";

// A second copy of the game holding the file is the only wait worth having; keep it short, the
// caller is the main thread.
constexpr int kBusyTimeoutMs = 1000;

void logError(std::string_view what) {
    log::error(std::string("[store] ").append(what));
}

std::string describe(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db != nullptr && sqlite3_errcode(db) == rc) {
        const char* detail = sqlite3_errmsg(db);
        if (detail != nullptr && text != detail) text.append(" (").append(detail).append(")");
    }
    return text;
}

bool isBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

bool pathExists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

std::filesystem::path withSuffix(const std::filesystem::path& p, const std::string& suffix) {
    std::filesystem::path out = p;
    out += suffix;
    return out;
}

// Renames the store and its WAL companions to "<name>.corrupt-<stamp>" (plus "-wal"/"-shm"), never
// over an existing file, so every damaged save stays on disk for a look later.
bool moveAside(const std::filesystem::path& file) {
    const std::string stamp = ".corrupt-" + utcStamp();
    std::filesystem::path target;
    for (int n = 1;; ++n) {
        const std::string suffix = n == 1 ? stamp : stamp + "-" + std::to_string(n);
        target = withSuffix(file, suffix);
        if (!pathExists(target) && !pathExists(withSuffix(target, "-wal")) &&
            !pathExists(withSuffix(target, "-shm")))
            break;
        if (n > 1000) {
            logError("no free name to move " + file.string() + " aside");
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(file, target, ec);
    if (ec) {
        logError("cannot move " + file.string() + " aside: " + ec.message());
        return false;
    }
    logError("moved " + file.string() + " aside to " + target.string());
    for (const char* companion : {"-wal", "-shm"}) {
        const auto from = withSuffix(file, companion);
        if (!pathExists(from)) continue;
        std::filesystem::rename(from, withSuffix(target, companion), ec);
        if (ec) {
            // A stale companion left beside the fresh store would be replayed into it.
            logError("cannot move " + from.string() + " aside: " + ec.message());
            return false;
        }
    }
    return true;
}

enum class SetUp { ok, busy, unusable };

// Clears a statement after use so it holds no read lock and no stale bindings.
class Reset {
public:
    explicit Reset(sqlite3_stmt* statement) : statement_(statement) {}
    ~Reset() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Reset(const Reset&) = delete;
    Reset& operator=(const Reset&) = delete;

private:
    sqlite3_stmt* statement_;
};

// An empty view may carry a null pointer, which SQLite would bind as NULL instead of "".
void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

void bindKey(sqlite3_stmt* statement, std::string_view key) {
    bindText(statement, 1, key);
}

}  // namespace

struct KeyValueStore::Impl {
    std::filesystem::path file;
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* write = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;
    int batchDepth = 0;

    ~Impl() {
        commitPending();
        close();
    }

    void close() {
        for (sqlite3_stmt** statement : {&begin, &commit, &select, &write, &erase, &eraseAll}) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
        }
        if (db != nullptr) sqlite3_close(db);
        db = nullptr;
    }

    SetUp fail(int rc, std::string_view what, std::string& error) {
        error = std::string(what) + ": " + describe(db, rc);
        close();
        return isBusy(rc) ? SetUp::busy : SetUp::unusable;
    }

    SetUp setUp(const std::string& path, std::string& error) {
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "open", error);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // Until the file has proved sound, closing must not checkpoint into it or delete its -wal:
        // a damaged save is moved aside exactly as it was found.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY, "open", error);

        // WAL + synchronous=FULL: a commit is one append to the log plus one fsync, and it is on the
        // disk when flush() returns, so it survives a killed process and a power cut alike; the main
        // file is only rewritten at checkpoints. A rollback journal would need several fsyncs per
        // commit, and synchronous=NORMAL in WAL mode could lose the last commits on power loss.
        rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "journal mode", error);
        rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "synchronous", error);

        if (SetUp checked = checkIntegrity(error); checked != SetUp::ok) return checked;

        rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "schema", error);

        const std::pair<sqlite3_stmt**, const char*> statements[] = {
            {&begin, "BEGIN IMMEDIATE"},
            {&commit, "COMMIT"},
            {&select, "SELECT int_value, text_value FROM kv WHERE key = ?1"},
            {&write, "INSERT OR REPLACE INTO kv(key, int_value, text_value) VALUES(?1, ?2, ?3)"},
            {&erase, "DELETE FROM kv WHERE key = ?1"},
            {&eraseAll, "DELETE FROM kv"},
        };
        for (const auto& [statement, sql] : statements) {
            rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
            if (rc != SQLITE_OK) return fail(rc, "prepare", error);
        }
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return SetUp::ok;
    }

    SetUp checkIntegrity(std::string& error) {
        sqlite3_stmt* check = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "integrity check", error);
        std::string verdict;
        while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
            if (!verdict.empty()) continue;
            const unsigned char* text = sqlite3_column_text(check, 0);
            verdict = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(check);
        if (rc != SQLITE_DONE) return fail(rc, "integrity check", error);
        if (verdict != "ok") {
            error = "integrity check: " + verdict;
            close();
            return SetUp::unusable;
        }
        return SetUp::ok;
    }

    bool step(sqlite3_stmt* statement, std::string_view what) {
        Reset reset(statement);
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        logError(std::string(what) + " failed: " + describe(db, rc));
        return false;
    }

    // Writes gather in one open transaction until the next commit, so reads of this store see them
    // and another connection or a crash sees none of them.
    bool beginWrite() {
        if (db == nullptr) return false;
        if (sqlite3_get_autocommit(db) == 0) return true;
        return step(begin, "begin");
    }

    void commitPending() {
        if (db == nullptr || sqlite3_get_autocommit(db) != 0) return;
        // On failure SQLite either rolled back or left the transaction open for the next flush.
        step(commit, "commit");
    }

    void put(std::string_view key, const int* number, const std::string_view* text) {
        if (!beginWrite()) return;
        bindKey(write, key);
        if (number != nullptr) sqlite3_bind_int(write, 2, *number);
        if (text != nullptr) bindText(write, 3, *text);
        step(write, "write");
    }

    // Runs fn on the row of key, if there is one.
    template <typename Fn>
    void withRow(std::string_view key, Fn&& fn) const {
        if (db == nullptr) return;
        Reset reset(select);
        bindKey(select, key);
        const int rc = sqlite3_step(select);
        if (rc == SQLITE_ROW) {
            fn(select);
        } else if (rc != SQLITE_DONE) {
            logError("read failed: " + describe(db, rc));
        }
    }
};

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

KeyValueStore::~KeyValueStore() = default;

std::unique_ptr<KeyValueStore> KeyValueStore::open(const std::filesystem::path& file) {
    auto impl = std::make_unique<Impl>();
    impl->file = file;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

    std::string error;
    bool onDisk = false;
    switch (impl->setUp(file.string(), error)) {
        case SetUp::ok:
            onDisk = true;
            break;
        case SetUp::busy:
            // Another process is using the save; moving it away under it would lose both.
            logError("cannot open " + file.string() + ": " + error);
            break;
        case SetUp::unusable:
            logError("cannot open " + file.string() + ": " + error);
            if (pathExists(file) && !moveAside(file)) break;
            if (impl->setUp(file.string(), error) == SetUp::ok) {
                onDisk = true;
            } else {
                logError("cannot create a fresh store at " + file.string() + ": " + error);
            }
            break;
    }
    if (!onDisk) {
        logError("keeping this run's saves in memory only");
        if (impl->setUp(":memory:", error) != SetUp::ok) logError("no store at all: " + error);
    }
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

bool KeyValueStore::hasKey(std::string_view key) const {
    bool found = false;
    impl_->withRow(key, [&](sqlite3_stmt*) { found = true; });
    return found;
}

std::optional<std::string> KeyValueStore::getString(std::string_view key) const {
    std::optional<std::string> value;
    impl_->withRow(key, [&](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 1) != SQLITE_TEXT) return;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        value.emplace(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 1)));
    });
    return value;
}

int KeyValueStore::getInt(std::string_view key) const {
    long long value = 0;
    impl_->withRow(key, [&](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 0) == SQLITE_INTEGER) value = sqlite3_column_int64(row, 0);
    });
    // Only setInt writes this column, but the file is outside input.
    if (value < INT_MIN) return INT_MIN;
    if (value > INT_MAX) return INT_MAX;
    return static_cast<int>(value);
}

void KeyValueStore::setString(std::string_view key, std::string_view value) {
    impl_->put(key, nullptr, &value);
}

void KeyValueStore::setInt(std::string_view key, int value) {
    impl_->put(key, &value, nullptr);
}

void KeyValueStore::deleteKey(std::string_view key) {
    if (!impl_->beginWrite()) return;
    bindKey(impl_->erase, key);
    impl_->step(impl_->erase, "delete");
}

void KeyValueStore::deleteAll() {
    if (!impl_->beginWrite()) return;
    impl_->step(impl_->eraseAll, "delete all");
}

void KeyValueStore::flush() {
    if (impl_->batchDepth > 0) return;
    impl_->commitPending();
}

KeyValueStore::Batch KeyValueStore::batch() {
    ++impl_->batchDepth;
    return Batch(this);
}

void KeyValueStore::endBatch() {
    if (--impl_->batchDepth == 0) impl_->commitPending();
}

const std::filesystem::path& KeyValueStore::file() const {
    return impl_->file;
}

KeyValueStore::Batch::Batch(Batch&& other) noexcept : store_(std::exchange(other.store_, nullptr)) {}

KeyValueStore::Batch::~Batch() {
    if (store_ != nullptr) store_->endBatch();
}

}  // namespace dd
