#include "platform/store/key_value_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace dd {

namespace {

namespace fs = std::filesystem;
using Health = KeyValueStore::Health;
using SteadyClock = std::chrono::steady_clock;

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

// How a refusal reads to the player, in a few words.
Health healthOf(int rc) {
    const int primary = rc & 0xff;
    // Shared memory that cannot grow is how a full disk first shows when the file is opened.
    if (primary == SQLITE_FULL || rc == SQLITE_IOERR_SHMSIZE) return {Health::State::diskFull, "disk full"};
    if (primary == SQLITE_READONLY) return {Health::State::readOnly, "read-only"};
    if (primary == SQLITE_PERM) return {Health::State::other, "saved by a newer version"};
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return {Health::State::other, "save damaged"};
    if (primary == SQLITE_CANTOPEN) return {Health::State::other, "save file unavailable"};
    return {Health::State::other, "disk error"};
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

// "<name><kind><stamp>", numbered when taken, with room for its "-wal" and "-shm" beside it.
std::optional<fs::path> freeAsideName(const fs::path& file, const std::string& kind) {
    const std::string stamp = kind + utcStamp();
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
    const std::optional<fs::path> target = freeAsideName(file, ".corrupt-");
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

// Renames the -wal (and its -shm index) aside, keeping the save itself where it is. Gives the kept log.
std::optional<fs::path> moveLogAside(const fs::path& file, std::string& error) {
    const std::optional<fs::path> target = freeAsideName(file, ".foreign-");
    if (!target) {
        error = "no free name beside it";
        return std::nullopt;
    }
    for (const char* companion : {"-wal", "-shm"}) {
        const fs::path from = withSuffix(file, companion);
        if (!pathExists(from)) continue;
        std::error_code ec;
        fs::rename(from, withSuffix(*target, companion), ec);
        if (ec) {
            error = ec.message();
            return std::nullopt;
        }
    }
    return withSuffix(*target, "-wal");
}

std::uint32_t bigEndian32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint32_t littleEndian32(const unsigned char* p) {
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

std::string readHead(const fs::path& p, std::size_t n) {
    std::string bytes(n, '\0');
    std::ifstream in(p, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

// What lies at "<save>-wal", looked at before SQLite would replay it.
enum class Log { none, notAFile, fits, foreign };

// SQLite keeps no link between a database and its -wal: the header's salts are drawn afresh for every
// generation of the log, its checkpoint counter is the log's own, and no field of the main file names
// either. So "not this save's log" can be proved only where the log could never have been written on
// top of this file: it is no log at all (magic, version or header checksum wrong), its pages are of
// another size than the file's, or there is no file under it. The replay itself proves the rest: a log
// that turns a sound save of ours into a damaged file or another program's database is not ours either
// (see open()). A log of another copy of this same save whose replay still gives a sound save cannot
// be told from the log a killed run left, and is replayed like it.
Log inspectLog(const fs::path& file, std::string& why) {
    const fs::path wal = withSuffix(file, "-wal");
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(wal, ec);
    if (ec || !fs::exists(status)) return Log::none;
    if (!fs::is_regular_file(status)) return Log::notAFile;
    if (fs::file_size(wal, ec) == 0 || ec) return Log::none;
    const std::string main = readHead(file, 100);
    if (main.empty()) {
        why = "there is no save under it";
        return Log::foreign;
    }
    // A main file that is no database is the damaged-save case, which keeps the pair together.
    if (main.size() < 100 || main.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) return Log::fits;
    const auto* m = reinterpret_cast<const unsigned char*>(main.data());
    const std::uint32_t mainPage = m[16] << 8 | m[17];
    const std::uint32_t filePage = mainPage == 1 ? 65536 : mainPage;

    const std::string head = readHead(wal, 32);
    const auto* h = reinterpret_cast<const unsigned char*>(head.data());
    const std::uint32_t magic = head.size() == 32 ? bigEndian32(h) : 0;
    if ((magic & 0xfffffffe) != 0x377f0682 || bigEndian32(h + 4) != 3007000) {
        why = "not a log";
        return Log::foreign;
    }
    // The header's checksum: pairs of 32-bit words, in the byte order the magic's low bit names.
    std::uint32_t s0 = 0;
    std::uint32_t s1 = 0;
    for (int i = 0; i < 24; i += 8) {
        const bool big = (magic & 1) != 0;
        s0 += (big ? bigEndian32(h + i) : littleEndian32(h + i)) + s1;
        s1 += (big ? bigEndian32(h + i + 4) : littleEndian32(h + i + 4)) + s0;
    }
    if (s0 != bigEndian32(h + 24) || s1 != bigEndian32(h + 28)) {
        why = "its header is damaged";
        return Log::foreign;
    }
    if (bigEndian32(h + 8) != filePage) {
        why = "its pages are " + std::to_string(bigEndian32(h + 8)) + " bytes, the save's " +
              std::to_string(filePage);
        return Log::foreign;
    }
    return Log::fits;
}

// The main file alone, as a URI that no character of the path can change, and with its -wal unread.
std::string withoutLog(const fs::path& file) {
    std::error_code ec;
    std::string uri = "file:";
    for (const char c : fs::absolute(file, ec).string()) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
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

// SQLite's own check of every page; `verdict` is its first line, "ok" for a sound file.
int checkPages(sqlite3* db, std::string& verdict) {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        if (verdict.empty()) verdict = columnText(check, 0);
    }
    sqlite3_finalize(check);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// What a sound save of ours holds, read without writing anything; with `ignoreLog` the main file alone.
// nullopt when it cannot be read or is not such a save.
std::optional<std::vector<Change>> readSave(const fs::path& file, bool ignoreLog) {
    std::optional<std::vector<Change>> out;
    sqlite3* db = nullptr;
    const std::string name = ignoreLog ? withoutLog(file) : file.string();
    if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        Identity id;
        std::string verdict;
        if (checkPages(db, verdict) == SQLITE_OK && verdict == "ok" && readIdentity(db, id) == SQLITE_OK) {
            // An empty database (a save the disk never let us start) holds nothing to lose.
            if (id.owner == Owner::nobody) out.emplace();
            if (id.owner == Owner::us || id.owner == Owner::usBeforeTheMark) out = readAll(db);
        }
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
    // While in memory: why, and whether this run started from all the file held (else writing the
    // run into it could lose what it did not show us).
    Health health;
    bool knowsFile = false;
    std::chrono::milliseconds retryEvery{0};
    SteadyClock::time_point nextTry;
    int lastRc = SQLITE_OK;  // of the last failure

    ~Impl() {
        commitPending();
        catchUp(true);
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
        lastRc = rc;
        close();
        return verdictOf(rc);
    }

    SetUp fail(SetUp verdict, std::string text, std::string& error, int rc = SQLITE_ERROR) {
        lastRc = rc;
        error = std::move(text);
        close();
        return verdict;
    }

    void beBehind(bool whollyRead) {
        health = healthOf(lastRc);
        knowsFile = whollyRead;
        nextTry = SteadyClock::now() + retryEvery;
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
            return fail(SetUp::unavailable, "the file is read-only", error, SQLITE_READONLY);
        return SetUp::ok;
    }

    SetUp checkIntegrity(std::string& error) {
        std::string verdict;
        if (const int rc = checkPages(db, verdict); rc != SQLITE_OK) return fail(rc, "reading it", error);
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
                            error, SQLITE_PERM);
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
    // When its -wal is what stands in the way and holds nothing, the main file's rows are all it has.
    void openElsewhere(const std::string& reason, Log log) {
        std::optional<std::vector<Change>> rows = readSave(file, false);
        std::string from;
        if (!rows && (log == Log::none || log == Log::notAFile) && (rows = readSave(file, true)))
            from = log == Log::notAFile
                       ? "; its -wal is not a file, so this run starts from the main file's values"
                       : "; this run starts from the main file's values";
        beBehind(rows.has_value() || !pathExists(file));
        logError("cannot use " + file.string() + " (" + reason + ")" + from +
                 "; the file is left as it is and this run's saves are kept in memory" +
                 (knowsFile ? " until it takes them" : " only"));
        openInMemory(rows.value_or(std::vector<Change>{}));
    }

    // The -wal is not this save's: kept aside, never replayed.
    bool setLogAside(const std::string& why) {
        std::string error;
        const std::optional<fs::path> kept = moveLogAside(file, error);
        const std::string wal = withSuffix(file, "-wal").string();
        if (!kept) {
            logError(wal + " is not this save's log (" + why + ") and cannot be moved aside (" + error + ")");
            return false;
        }
        logError(wal + " is not this save's log (" + why + "); kept it as " + kept->string() +
                 " without replaying it, and the save goes on from its own values");
        return true;
    }

    // The file is not a sound save of ours: moved aside and replaced by a fresh one.
    void replaceDamaged(const std::string& reason) {
        std::string error;
        const std::optional<fs::path> kept = moveAside(file, error);
        if (!kept) {
            logError(file.string() + " cannot be used as a save (" + reason + ") nor moved aside (" + error +
                     "); keeping this run's saves in memory only");
            beBehind(false);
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
                 "); keeping this run's saves in memory until it takes them");
        beBehind(true);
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
        lastRc = rc;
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
                 "); it keeps its last saved state and the rest of this run's saves are kept in memory" +
                 (saved ? " until it takes them" : " only, as what it held could not be read back"));
        beBehind(saved.has_value());
        openInMemory(contents);
    }

    // While the run is in memory, at a flush no sooner than the next try is due (or at the close):
    // the file is opened again and, if it takes them, gets every value in one commit, so it never holds
    // part of the run. A refusal leaves it as it was.
    void catchUp(bool now) {
        if (onDisk || !knowsFile || db == nullptr || batchDepth > 0) return;
        const SteadyClock::time_point when = SteadyClock::now();
        if (!now && when < nextTry) return;
        const std::optional<std::vector<Change>> contents = readAll(db);
        if (!contents) return;
        close();
        std::string error;
        if (setUp(file.string(), error) == SetUp::ok) {
            if (!writeWhole(*contents)) {
                onDisk = true;
                health = {};
                log::info("[store] " + file.string() + " takes the saves again; it holds all of this run's");
                return;
            }
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            close();
        }
        const Health was = health;
        beBehind(true);
        if (health.state != was.state)
            log::info("[store] still cannot write " + file.string() + ": " + health.reason);
        openInMemory(*contents);
    }

    // Only the rows that differ, so the file's own triggers (another tool's bookkeeping) see each change
    // of the run once rather than every row dropped and made again.
    std::optional<std::string> writeWhole(const std::vector<Change>& contents) {
        if (auto failed = run(begin, "begin")) return failed;
        const std::optional<std::vector<Change>> onFile = readAll(db);
        if (!onFile) return "reading it back: " + describe(db, sqlite3_errcode(db));
        std::map<std::string, const Change*> old;
        for (const Change& row : *onFile) old[row.key] = &row;
        for (const Change& row : contents) {
            const auto it = old.find(row.key);
            const bool same = it != old.end() && it->second->kind == row.kind &&
                              it->second->number == row.number && it->second->text == row.text;
            if (it != old.end()) old.erase(it);
            if (same) continue;
            if (auto failed = apply(row)) return failed;
        }
        for (const auto& [key, row] : old) {
            if (auto failed = apply({Change::Kind::erase, key})) return failed;
        }
        return run(commit, "commit");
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

std::unique_ptr<KeyValueStore> KeyValueStore::open(const fs::path& file,
                                                   std::chrono::milliseconds retryEvery) {
    auto impl = std::make_unique<Impl>();
    impl->file = file;
    impl->retryEvery = retryEvery;
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    std::string why;
    Log log = inspectLog(file, why);
    if (log == Log::foreign && (!pathExists(file) || readSave(file, true)) && impl->setLogAside(why))
        log = Log::none;
    std::string error;
    SetUp step = impl->setUp(file.string(), error);
    // A log that spoils a save which is sound without it is not that save's log.
    if (step == SetUp::damaged && log == Log::fits && readSave(file, true) &&
        impl->setLogAside("replaying it gives " + error)) {
        log = Log::none;
        step = impl->setUp(file.string(), error);
    }
    switch (step) {
        case SetUp::ok:
            impl->onDisk = true;
            break;
        case SetUp::damaged:
            impl->replaceDamaged(error);
            break;
        case SetUp::unavailable:
            impl->openElsewhere(error, log);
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
    impl_->catchUp(false);
}

KeyValueStore::Batch KeyValueStore::batch() {
    ++impl_->batchDepth;
    return Batch(this);
}

void KeyValueStore::endBatch() {
    if (--impl_->batchDepth == 0) {
        impl_->commitPending();
        impl_->catchUp(false);
    }
}

const fs::path& KeyValueStore::file() const {
    return impl_->file;
}

KeyValueStore::Health KeyValueStore::health() const {
    return impl_->onDisk ? Health{} : impl_->health;
}

std::optional<fs::path> KeyValueStore::takeSetAside() {
    return std::exchange(impl_->setAside, std::nullopt);
}

KeyValueStore::Batch::Batch(Batch&& other) noexcept : store_(std::exchange(other.store_, nullptr)) {}

KeyValueStore::Batch::~Batch() {
    if (store_ != nullptr) store_->endBatch();
}

}  // namespace dd
