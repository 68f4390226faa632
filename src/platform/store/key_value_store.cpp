#include "platform/store/key_value_store.h"

#include <sqlite3.h>

#include <climits>
#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace dd {

namespace {

namespace fs = std::filesystem;

// One row per key holding exactly one kind, so an int never reads back as a string or the reverse.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv("
    " key TEXT PRIMARY KEY NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT,"
    " CHECK ((int_value IS NULL) <> (text_value IS NULL))"
    ") WITHOUT ROWID";

// Written into the file's header, so a database that merely sits where the save should be is told
// apart from a save ("DDsv"). The schema version guards against a save of a newer game.
constexpr int kApplicationId = 0x44447376;
constexpr int kSchemaVersion = 1;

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

// What a failure proves. Only a file that is not a sound database is damaged; a busy, full, read-only
// or unreachable disk says nothing about the save in it.
enum class SetUp { ok, damaged, unavailable };

SetUp verdictOf(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? SetUp::damaged : SetUp::unavailable;
}

int saturate(long long value) {
    if (value < INT_MIN) return INT_MIN;
    if (value > INT_MAX) return INT_MAX;
    return static_cast<int>(value);
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

bool pathExists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

fs::path withSuffix(const fs::path& p, const std::string& suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

// "<name>.corrupt-<stamp>", numbered when taken, with room for its "-wal" and "-shm" beside it.
std::optional<fs::path> freeAsideName(const fs::path& file) {
    const std::string stamp = ".corrupt-" + utcStamp();
    for (int n = 1; n <= 1000; ++n) {
        const fs::path target = withSuffix(file, n == 1 ? stamp : stamp + "-" + std::to_string(n));
        if (!pathExists(target) && !pathExists(withSuffix(target, "-wal")) &&
            !pathExists(withSuffix(target, "-shm")))
            return target;
    }
    return std::nullopt;
}

// Renames the store and its WAL companions aside, never over an existing file, so every damaged save
// stays on disk for a look later. Gives the kept file's name.
std::optional<fs::path> moveAside(const fs::path& file, std::string& error) {
    const std::optional<fs::path> target = freeAsideName(file);
    if (!target) {
        error = "no free name beside it";
        return std::nullopt;
    }
    std::error_code ec;
    fs::rename(file, *target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    for (const char* companion : {"-wal", "-shm"}) {
        const fs::path from = withSuffix(file, companion);
        if (!pathExists(from)) continue;
        fs::rename(from, withSuffix(*target, companion), ec);
        if (ec) {
            // A stale companion left beside the fresh store would be replayed into it.
            error = "cannot move " + from.string() + ": " + ec.message();
            return std::nullopt;
        }
    }
    return target;
}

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

std::string columnText(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text != nullptr ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column)))
                           : std::string();
}

// One write, kept until it is committed so that a commit the disk refuses can be carried into memory.
struct Change {
    enum class Kind { setInt, setString, erase, eraseAll };
    Kind kind;
    std::string key;
    int number = 0;
    std::string text;
};

// Every row as the writes that would make it again; nullopt when the rows cannot be read.
std::optional<std::vector<Change>> readAll(sqlite3* db) {
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, int_value, text_value FROM kv", -1, &rows, nullptr) != SQLITE_OK)
        return std::nullopt;
    std::vector<Change> out;
    int rc;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        if (sqlite3_column_type(rows, 1) == SQLITE_INTEGER) {
            out.push_back(
                {Change::Kind::setInt, columnText(rows, 0), saturate(sqlite3_column_int64(rows, 1))});
        } else {
            out.push_back({Change::Kind::setString, columnText(rows, 0), 0, columnText(rows, 2)});
        }
    }
    sqlite3_finalize(rows);
    if (rc != SQLITE_DONE) return std::nullopt;
    return out;
}

// Who a database belongs to, read from it before anything is written to it.
enum class Owner { nobody, us, usBeforeTheMark, newerUs, someoneElse };

struct Identity {
    Owner owner = Owner::nobody;
    long long applicationId = 0;
    long long schemaVersion = 0;
    long long objects = 0;
    bool hasTable = false;
};

int readIdentity(sqlite3* db, Identity& id) {
    constexpr const char* kQuery =
        "SELECT (SELECT application_id FROM pragma_application_id),"
        " (SELECT user_version FROM pragma_user_version),"
        " (SELECT count(*) FROM sqlite_schema),"
        " (SELECT count(*) FROM sqlite_schema WHERE tbl_name <> 'kv'),"
        " (SELECT count(*) FROM pragma_table_info('kv') WHERE name IN ('key', 'int_value', 'text_value'))";
    sqlite3_stmt* query = nullptr;
    int rc = sqlite3_prepare_v2(db, kQuery, -1, &query, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(query);
    if (rc == SQLITE_ROW) {
        id.applicationId = sqlite3_column_int64(query, 0);
        id.schemaVersion = sqlite3_column_int64(query, 1);
        id.objects = sqlite3_column_int64(query, 2);
        const long long others = sqlite3_column_int64(query, 3);
        id.hasTable = sqlite3_column_int64(query, 4) == 3;
        if (id.applicationId == kApplicationId) {
            id.owner = id.schemaVersion > kSchemaVersion ? Owner::newerUs : Owner::us;
        } else if (id.applicationId != 0) {
            id.owner = Owner::someoneElse;
        } else if (id.objects > 0) {
            // Saves from before the mark hold our table and nothing else.
            id.owner = id.hasTable && others == 0 ? Owner::usBeforeTheMark : Owner::someoneElse;
        }
        rc = SQLITE_OK;
    }
    sqlite3_finalize(query);
    return rc;
}

// What a save that cannot be opened for writing still holds, for this run to start from.
std::vector<Change> readSave(const fs::path& file) {
    std::vector<Change> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        Identity id;
        if (readIdentity(db, id) == SQLITE_OK &&
            (id.owner == Owner::us || id.owner == Owner::usBeforeTheMark))
            out = readAll(db).value_or(std::vector<Change>{});
    }
    sqlite3_close(db);
    return out;
}

}  // namespace

struct KeyValueStore::Impl {
    fs::path file;
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* write = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;
    int batchDepth = 0;
    bool onDisk = false;
    std::vector<Change> pending;  // written to the file since its last commit
    std::optional<fs::path> setAside;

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
        return verdictOf(rc);
    }

    SetUp fail(SetUp verdict, std::string text, std::string& error) {
        error = std::move(text);
        close();
        return verdict;
    }

    // Nothing is written to the file before it has proved to be new or a sound save of ours.
    SetUp setUp(const std::string& path, std::string& error) {
        Identity id;
        SetUp step = connect(path, error);
        if (step == SetUp::ok) step = checkIntegrity(error);
        if (step == SetUp::ok) step = checkOwner(id, error);
        if (step == SetUp::ok) step = useLog(error);
        if (step == SetUp::ok) step = mark(id, error);
        if (step == SetUp::ok) step = prepareStatements(error);
        if (step != SetUp::ok) return step;
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return SetUp::ok;
    }

    SetUp connect(const std::string& path, std::string& error) {
        const int rc =
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "open", error);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // Until the file has proved sound, closing must not checkpoint into it or delete its -wal:
        // a file that is not our save is moved aside exactly as it was found.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (sqlite3_db_readonly(db, "main") == 1)
            return fail(SetUp::unavailable, "the file is read-only", error);
        return SetUp::ok;
    }

    SetUp checkIntegrity(std::string& error) {
        sqlite3_stmt* check = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "reading it", error);
        std::string verdict;
        while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
            if (verdict.empty()) verdict = columnText(check, 0);
        }
        sqlite3_finalize(check);
        if (rc != SQLITE_DONE) return fail(rc, "reading it", error);
        if (verdict != "ok") return fail(SetUp::damaged, "integrity check: " + verdict, error);
        return SetUp::ok;
    }

    SetUp checkOwner(Identity& id, std::string& error) {
        if (const int rc = readIdentity(db, id); rc != SQLITE_OK) return fail(rc, "reading its owner", error);
        switch (id.owner) {
            case Owner::nobody:
            case Owner::us:
            case Owner::usBeforeTheMark:
                return SetUp::ok;
            case Owner::newerUs:
                return fail(SetUp::unavailable,
                            "written by a newer version of the game (schema " +
                                std::to_string(id.schemaVersion) + ")",
                            error);
            case Owner::someoneElse:
                break;
        }
        return fail(SetUp::damaged,
                    "not a save of this game (application id " + std::to_string(id.applicationId) + ", " +
                        std::to_string(id.objects) + " schema objects)",
                    error);
    }

    SetUp useLog(std::string& error) {
        // WAL + synchronous=FULL: a commit is one append to the log plus one fsync, and it is on the
        // disk when flush() returns, so it survives a killed process and a power cut alike; the main
        // file is only rewritten at checkpoints. A rollback journal would need several fsyncs per
        // commit, and synchronous=NORMAL in WAL mode could lose the last commits on power loss.
        int rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "journal mode", error);
        rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "synchronous", error);
        return SetUp::ok;
    }

    // Our table and mark, in one transaction, so a kill half-way leaves the file as it was.
    SetUp mark(const Identity& id, std::string& error) {
        if (id.owner == Owner::us && id.hasTable && id.schemaVersion == kSchemaVersion) return SetUp::ok;
        const std::string mark = std::string("BEGIN IMMEDIATE;") + kSchema +
                                 ";PRAGMA application_id=" + std::to_string(kApplicationId) +
                                 ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT";
        const int rc = sqlite3_exec(db, mark.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "marking it", error);
        return SetUp::ok;
    }

    SetUp prepareStatements(std::string& error) {
        const std::pair<sqlite3_stmt**, const char*> statements[] = {
            {&begin, "BEGIN IMMEDIATE"},
            {&commit, "COMMIT"},
            {&select, "SELECT int_value, text_value FROM kv WHERE key = ?1"},
            {&write, "INSERT OR REPLACE INTO kv(key, int_value, text_value) VALUES(?1, ?2, ?3)"},
            {&erase, "DELETE FROM kv WHERE key = ?1"},
            {&eraseAll, "DELETE FROM kv"},
        };
        for (const auto& [statement, sql] : statements) {
            const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
            if (rc != SQLITE_OK) return fail(rc, "prepare", error);
        }
        return SetUp::ok;
    }

    // The file could not be opened: it stays as it is and this run goes on in memory from its rows.
    void openElsewhere(const std::string& reason) {
        logError("cannot use " + file.string() + " (" + reason +
                 "); the file is left as it is and this run's saves are kept in memory only");
        openInMemory(readSave(file));
    }

    // The file is not a sound save of ours: moved aside and replaced by a fresh one.
    void replaceDamaged(const std::string& reason) {
        std::string error;
        const std::optional<fs::path> kept = moveAside(file, error);
        if (!kept) {
            logError(file.string() + " cannot be used as a save (" + reason + ") nor moved aside (" + error +
                     "); keeping this run's saves in memory only");
            openInMemory({});
            return;
        }
        setAside = kept;
        logError(file.string() + " cannot be used as a save (" + reason + "); kept it as " + kept->string() +
                 " and started a new one");
        if (setUp(file.string(), error) == SetUp::ok) {
            onDisk = true;
            return;
        }
        logError("cannot start a new save at " + file.string() + " (" + error +
                 "); keeping this run's saves in memory only");
        openInMemory({});
    }

    void openInMemory(const std::vector<Change>& contents) {
        onDisk = false;
        pending.clear();
        std::string error;
        if (setUp(":memory:", error) != SetUp::ok) {
            logError("no store at all: " + error);
            return;
        }
        for (const Change& change : contents) apply(change);
        commitPending();
    }

    // Runs a statement to its first row or its end; on failure says what failed and why.
    std::optional<std::string> run(sqlite3_stmt* statement, std::string_view what) {
        Reset reset(statement);
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return std::nullopt;
        return std::string(what) + ": " + describe(db, rc);
    }

    // Writes gather in one open transaction until the next commit, so reads of this store see them
    // and another connection or a crash sees none of them.
    std::optional<std::string> apply(const Change& change) {
        if (sqlite3_get_autocommit(db) != 0) {
            if (auto failed = run(begin, "begin")) return failed;
        }
        switch (change.kind) {
            case Change::Kind::setInt:
                bindText(write, 1, change.key);
                sqlite3_bind_int(write, 2, change.number);
                return run(write, "write");
            case Change::Kind::setString:
                bindText(write, 1, change.key);
                bindText(write, 3, change.text);
                return run(write, "write");
            case Change::Kind::erase:
                bindText(erase, 1, change.key);
                return run(erase, "delete");
            case Change::Kind::eraseAll:
                return run(eraseAll, "delete all");
        }
        return std::nullopt;
    }

    void record(Change change) {
        if (db == nullptr) return;
        if (!onDisk) {
            if (auto failed = apply(change)) logError(*failed);
            return;
        }
        pending.push_back(std::move(change));
        if (auto failed = apply(pending.back())) moveIntoMemory(*failed);
    }

    void commitPending() {
        if (db == nullptr || sqlite3_get_autocommit(db) != 0) return;
        const std::optional<std::string> failed = run(commit, "commit");
        if (!failed) {
            pending.clear();
        } else if (onDisk) {
            moveIntoMemory(*failed);
        } else {
            logError(*failed);
        }
    }

    // The disk refused a write: the file keeps its last good commit, and the run goes on in memory with
    // everything this store held, the refused writes included.
    void moveIntoMemory(const std::string& reason) {
        if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        const std::optional<std::vector<Change>> saved = readAll(db);
        std::vector<Change> contents = saved.value_or(std::vector<Change>{});
        contents.insert(contents.end(), pending.begin(), pending.end());
        close();
        logError("cannot write " + file.string() + " (" + reason +
                 "); it keeps its last saved state and the rest of this run's saves are kept in memory only" +
                 (saved ? "" : "; what it held could not be read back"));
        openInMemory(contents);
    }

    // Runs fn on the row of key, if there is one.
    template <typename Fn>
    void withRow(std::string_view key, Fn&& fn) const {
        if (db == nullptr) return;
        Reset reset(select);
        bindText(select, 1, key);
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

std::unique_ptr<KeyValueStore> KeyValueStore::open(const fs::path& file) {
    auto impl = std::make_unique<Impl>();
    impl->file = file;
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    std::string error;
    switch (impl->setUp(file.string(), error)) {
        case SetUp::ok:
            impl->onDisk = true;
            break;
        case SetUp::damaged:
            impl->replaceDamaged(error);
            break;
        case SetUp::unavailable:
            impl->openElsewhere(error);
            break;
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
        if (sqlite3_column_type(row, 1) == SQLITE_TEXT) value = columnText(row, 1);
    });
    return value;
}

int KeyValueStore::getInt(std::string_view key) const {
    long long value = 0;
    impl_->withRow(key, [&](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 0) == SQLITE_INTEGER) value = sqlite3_column_int64(row, 0);
    });
    // Only setInt writes this column, but the file is outside input.
    return saturate(value);
}

void KeyValueStore::setString(std::string_view key, std::string_view value) {
    impl_->record({Change::Kind::setString, std::string(key), 0, std::string(value)});
}

void KeyValueStore::setInt(std::string_view key, int value) {
    impl_->record({Change::Kind::setInt, std::string(key), value});
}

void KeyValueStore::deleteKey(std::string_view key) {
    impl_->record({Change::Kind::erase, std::string(key)});
}

void KeyValueStore::deleteAll() {
    impl_->record({Change::Kind::eraseAll, {}});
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

const fs::path& KeyValueStore::file() const {
    return impl_->file;
}

std::optional<fs::path> KeyValueStore::takeSetAside() {
    return std::exchange(impl_->setAside, std::nullopt);
}

KeyValueStore::Batch::Batch(Batch&& other) noexcept : store_(std::exchange(other.store_, nullptr)) {}

KeyValueStore::Batch::~Batch() {
    if (store_ != nullptr) store_->endBatch();
}

}  // namespace dd
