/*
 * Exercises the save store against real SQLite files, and the lookup of the folder that saves live
 * in. The store tests write through KeyValueStore, then damage, replace, lock or fill what lies on
 * disk, and judge the outcome by reopening the store, by reading the file through a separate
 * SQLite connection, or by comparing raw bytes. Many depend on closing the store first, since
 * pending writes reach the file at a flush, at the end of a batch or at the close. Faults come
 * from a file layer that must outlive the stores opened through it. The folder tests change
 * environment variables of the whole process and put them back.
 */
#include "platform/store/key_value_store.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/faulty_disk.h"
#include "platform/store/data_dir.h"
#include "platform/temp_assets.h"

// POSIX leaves this declaration to the program; posix_spawn below hands the environment on to the
// writer process.
extern char** environ;

namespace dd {
namespace {

using test::readFile;
using test::TempDir;

namespace fs = std::filesystem;

// Replaces the whole file. The temporary stream is closed at the end of the statement, so the
// bytes can be read back as soon as this returns.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Finds set-aside files by the mark in their name, so a copy's -wal and -shm companions are in the
// list as well. Sorted because a directory is walked in no fixed order.
std::vector<fs::path> corruptCopies(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
            out.push_back(entry.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// SQL run on a file directly, as another program or an older game would.
void execOn(const fs::path& file, const std::string& sql) {
    // ASSERT_ leaves only this helper, not the test that called it, so a failed open is reported
    // and the test runs on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message is null when the SQL succeeded, and sqlite3_free takes null, so one path serves
    // both outcomes.
    sqlite3_free(error);
    sqlite3_close(db);
}

long long pragmaOf(const fs::path& file, const std::string& name) {
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
    long long value = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, ("PRAGMA " + name).c_str(), -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW)
        value = sqlite3_column_int64(query, 0);
    sqlite3_finalize(query);
    sqlite3_close(db);
    return value;
}

// Every row of a save as another program reads it: ints in decimal, strings in quotes.
using Rows = std::map<std::string, std::string>;
// Reads through its own connection, so it sees committed rows only, never what a store still holds
// in memory. Any failure gives an empty map, which a comparison with expected rows then reports.
Rows rowsOf(const fs::path& file) {
    Rows rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, int_value, text_value FROM kv", -1, &query, nullptr) ==
            SQLITE_OK) {
        while (sqlite3_step(query) == SQLITE_ROW) {
            const auto text = [&](int column) {
                // Column text is null for a NULL value, which std::string cannot be built from;
                // the caller below asks only for the column that is filled.
                return std::string(reinterpret_cast<const char*>(sqlite3_column_text(query, column)));
            };
            // Gold with 5000 becomes 5000 and a skin name becomes 'SkinRank1_1', so the integer 7
            // and the string 7 stay distinct. The type is asked before the text, because SQLite
            // leaves the type undefined once a column has been converted.
            rows[text(0)] = sqlite3_column_type(query, 1) == SQLITE_INTEGER ? text(1) : "'" + text(2) + "'";
        }
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return rows;
}

// What an older game wrote, before its saves carried a mark.
constexpr const char* kUnmarkedSave =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT,"
    " CHECK ((int_value IS NULL) <> (text_value IS NULL))) WITHOUT ROWID;"
    "INSERT INTO kv VALUES('Gold', 5000, NULL), ('LevelCampaign', 30, NULL),"
    " ('CharacterSkinChoose', NULL, 'SkinRank1_1')";

// Gives each test its own folder with a save path in it, a typical save to start from, and a way
// to open the store while counting the errors it logs.
class KeyValueStoreTest : public ::testing::Test {
protected:
    // A player's save far into the game.
    void writeSave() {
        // The store closes when this function returns, which writes what is pending, so afterwards
        // the file alone holds the three values.
        auto store = KeyValueStore::open(file);
        store->setInt("Gold", 5000);
        store->setInt("LevelCampaign", 30);
        store->setString("CharacterSkinChoose", "SkinRank1_1");
    }
    void expectSave(const KeyValueStore& store) {
        EXPECT_EQ(store.getInt("Gold"), 5000);
        EXPECT_EQ(store.getInt("LevelCampaign"), 30);
        EXPECT_EQ(store.getString("CharacterSkinChoose"), "SkinRank1_1");
    }

    // Opens the store and gives what it logged; exactly one error line is expected of a fault.
    std::unique_ptr<KeyValueStore> openLogged(std::string& log) {
        // The error count belongs to the whole process, so the difference over this one open is
        // what matters. The store is returned open, and what it logs later is not in the captured
        // text.
        const std::size_t errors = log::errorCount();
        testing::internal::CaptureStderr();
        auto store = KeyValueStore::open(file);
        log = testing::internal::GetCapturedStderr();
        lines = log::errorCount() - errors;
        return store;
    }

    // Declared before the paths because members are initialised in this order and both paths are
    // built from it.
    TempDir dir;
    fs::path file = dir.path() / "save.db";
    // Appends to a copy, so file itself stays as it is. The operator adds no separator: save.db
    // becomes save.db-wal, the name SQLite gives the log beside a database.
    fs::path wal = fs::path(file) += "-wal";
    // Error lines logged during the last openLogged(); nothing else updates it.
    std::size_t lines = 0;
};

// Reading a key as the other kind gives the same answer as a missing key: 0 for an integer,
// nullopt for a string. Only hasKey tells a stored zero from no value at all.
TEST_F(KeyValueStoreTest, KindsAreKeptApartAndSurviveReopen) {
    struct Case {
        const char* name;
        std::function<void(KeyValueStore&)> write;
        int intValue;
        std::optional<std::string> stringValue;
    };
    // The length is given because a string built from the literal alone would end at the nul,
    // leaving only the a.
    const std::string withNul("a\0b", 3);
    const std::vector<Case> cases = {
        {"int", [](KeyValueStore& s) { s.setInt("key", 7); }, 7, std::nullopt},
        {"zero int", [](KeyValueStore& s) { s.setInt("key", 0); }, 0, std::nullopt},
        {"int min", [](KeyValueStore& s) { s.setInt("key", INT_MIN); }, INT_MIN, std::nullopt},
        {"int max", [](KeyValueStore& s) { s.setInt("key", INT_MAX); }, INT_MAX, std::nullopt},
        {"digit string", [](KeyValueStore& s) { s.setString("key", "7"); }, 0, "7"},
        {"empty string", [](KeyValueStore& s) { s.setString("key", std::string_view{}); }, 0, ""},
        {"string with nul", [&](KeyValueStore& s) { s.setString("key", withNul); }, 0, withNul},
        {"sql-looking string", [](KeyValueStore& s) { s.setString("key", "'); DROP TABLE kv;--"); }, 0,
         "'); DROP TABLE kv;--"},
        {"string over int",
         [](KeyValueStore& s) {
             // Writing the second kind must take the first one away, or the key would answer as
             // both integer and string after the reopen.
             s.setInt("key", 5);
             s.setString("key", "five");
         },
         0, "five"},
        {"int over string",
         [](KeyValueStore& s) {
             s.setString("key", "five");
             s.setInt("key", 5);
         },
         5, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an absent file, as the checks right after the open expect a key that was
        // never written.
        fs::remove(file);
        {
            auto store = KeyValueStore::open(file);
            EXPECT_FALSE(store->hasKey("key"));
            EXPECT_EQ(store->getInt("key"), 0);
            EXPECT_EQ(store->getString("key"), std::nullopt);
            c.write(*store);
            store->flush();
        }
        // The second pass shows that opening, reading and closing a save leaves its values as they
        // were.
        for (int pass = 0; pass < 2; ++pass) {
            auto store = KeyValueStore::open(file);
            EXPECT_TRUE(store->hasKey("key"));
            EXPECT_EQ(store->getInt("key"), c.intValue);
            EXPECT_EQ(store->getString("key"), c.stringValue);
            EXPECT_FALSE(store->hasKey("other"));
        }
    }
    EXPECT_TRUE(corruptCopies(dir.path()).empty());
}

TEST_F(KeyValueStoreTest, DeleteKeyAndDeleteAll) {
    {
        auto store = KeyValueStore::open(file);
        store->setInt("a", 1);
        store->setString("b", "two");
        store->setInt("c", 3);
        store->flush();
        store->deleteKey("a");
        // Deleting a key that does not exist must pass quietly and not disturb the pending delete
        // of the other one.
        store->deleteKey("missing");
        EXPECT_FALSE(store->hasKey("a"));
        store->flush();
    }
    {
        auto store = KeyValueStore::open(file);
        EXPECT_FALSE(store->hasKey("a"));
        EXPECT_EQ(store->getString("b"), "two");
        EXPECT_EQ(store->getInt("c"), 3);
        // The clearing and the write after it go out in one flush, so their order must be kept:
        // were the clearing applied last, the new key would be lost with the old ones.
        store->deleteAll();
        EXPECT_FALSE(store->hasKey("b"));
        store->setInt("after", 1);
        store->flush();
    }
    auto store = KeyValueStore::open(file);
    EXPECT_FALSE(store->hasKey("b"));
    EXPECT_FALSE(store->hasKey("c"));
    EXPECT_EQ(store->getInt("after"), 1);
}

// The child flushes some values, leaves others pending and kills itself, so no destructor gets to
// write them. The parent then opens the same file and must find the flushed state alone.
TEST_F(KeyValueStoreTest, FlushedWritesSurviveAKillUnflushedOnesDoNot) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Opened inside the child, since an SQLite connection must not be carried across a fork.
        auto store = KeyValueStore::open(file);
        store->setInt("flushed", 1);
        store->setString("flushedText", "yes");
        store->flush();
        store->setInt("pending", 2);
        // Overwrites a flushed value without flushing, so the parent must read back 1, not 99: the
        // last commit stands untouched.
        store->setInt("flushed", 99);
        if (store->getInt("pending") != 2) _exit(3);  // reads see the pending write
        // SIGKILL cannot be caught, so nothing gets the chance to tidy up or commit. The exit code
        // after it would show in the status if the signal somehow failed.
        kill(getpid(), SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    {
        auto store = KeyValueStore::open(file);
        EXPECT_EQ(store->getInt("flushed"), 1);
        EXPECT_EQ(store->getString("flushedText"), "yes");
        EXPECT_FALSE(store->hasKey("pending"));
        // Closing without a flush still keeps the writes.
        store->setInt("closed", 5);
    }
    // The store just closed never flushed its last write, so finding 5 here proves that the close
    // did it.
    EXPECT_EQ(KeyValueStore::open(file)->getInt("closed"), 5);
    EXPECT_TRUE(corruptCopies(dir.path()).empty());
}

// Inside a batch a flush must not commit, nor may the end of a nested batch. The second connection
// stands in for what a kill at that moment would leave on disk.
TEST_F(KeyValueStoreTest, BatchCommitsOnceWhenTheOutermostEnds) {
    auto store = KeyValueStore::open(file);
    auto other = KeyValueStore::open(file);  // a second connection sees only committed data

    store->setInt("plain", 1);
    EXPECT_EQ(store->getInt("plain"), 1);
    EXPECT_FALSE(other->hasKey("plain"));
    store->flush();
    EXPECT_EQ(other->getInt("plain"), 1);

    {
        // Opens a group holding two writes and a delete. All three must appear to the other
        // connection together, when this object is destroyed.
        auto outer = store->batch();
        store->setInt("a", 1);
        store->flush();
        {
            auto inner = store->batch();
            store->setString("b", "two");
            store->flush();
        }
        store->deleteKey("plain");
        store->flush();
        // The store reads its own uncommitted changes, while the checks on the other connection
        // below still find the state before the batch.
        EXPECT_EQ(store->getString("b"), "two");
        EXPECT_FALSE(store->hasKey("plain"));
        EXPECT_FALSE(other->hasKey("a"));
        EXPECT_FALSE(other->hasKey("b"));
        EXPECT_TRUE(other->hasKey("plain"));
    }
    EXPECT_EQ(other->getInt("a"), 1);
    EXPECT_EQ(other->getString("b"), "two");
    EXPECT_FALSE(other->hasKey("plain"));

    // A moved-from batch does not end the scope twice.
    {
        auto first = store->batch();
        {
            // The moved-to batch ends at the inner brace and commits there, which is checked while
            // the moved-from one is still alive. That one is destroyed later and must do nothing.
            auto moved = std::move(first);
            store->setInt("c", 3);
        }
        EXPECT_EQ(other->getInt("c"), 3);
    }
}

// Whatever the damage, opening must yield a working, empty store, keep the damaged bytes under a
// new name beside it, and tell the caller where they went exactly once.
TEST_F(KeyValueStoreTest, CorruptFileIsMovedAsideAndAFreshStoreUsed) {
    auto damagedPages = [&] {
        {
            auto store = KeyValueStore::open(file);
            // 2000 keys make the file longer than three blocks of 4096 bytes, so the damage done
            // below falls inside it.
            for (int i = 0; i < 2000; ++i) store->setInt("key" + std::to_string(i), i);
        }
        std::string bytes = readFile(file);
        EXPECT_GT(bytes.size(), 3u * 4096);
        // Overwrites bytes 8292 to 8791, inside the third block. The start of the file stays
        // intact, so it still looks like a database and the damage must be found further in.
        for (std::size_t i = 2 * 4096 + 100; i < 2 * 4096 + 600 && i < bytes.size(); ++i) bytes[i] = 'Z';
        writeFile(file, bytes);
    };
    struct Case {
        const char* name;
        std::function<void()> damage;
        bool withWal;
    };
    const std::vector<Case> cases = {
        {"garbage", [&] { writeFile(file, std::string(5000, 'x')); }, false},
        {"garbage with log", [&] { writeFile(file, "not a database at all"); }, true},
        {"damaged pages", damagedPages, false},
    };
    // Eight digits, six digits and an optional number. The number leaves room for several copies
    // whose digits are the same, as these cases run one right after another.
    const std::regex name(R"(save\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
    // Counts run on over the cases, because the folder is not emptied between them and earlier
    // copies must survive later ones.
    std::size_t kept = 0;
    int walsKept = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        // Read after the damage and before the open, since opening moves these bytes to another
        // name.
        const std::string original = readFile(file);
        // Hides the fixture's path of the same name: here it is the content of the log, used below
        // to recognise its copy.
        const std::string wal = "leftover log";
        if (c.withWal) writeFile(fs::path(file) += "-wal", wal);

        testing::internal::CaptureStderr();
        std::optional<fs::path> setAside;
        {
            auto store = KeyValueStore::open(file);
            EXPECT_EQ(store->file(), file);
            // key1 was in the file with the damaged pages; its absence shows that the new store
            // starts empty and does not take over part of the old rows.
            EXPECT_FALSE(store->hasKey("key1"));
            store->setString("fresh", c.name);
            setAside = store->takeSetAside();
            EXPECT_EQ(store->takeSetAside(), std::nullopt) << "told once";
        }
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("save.db"), std::string::npos) << log;

        EXPECT_EQ(KeyValueStore::open(file)->getString("fresh"), c.name);
        ASSERT_TRUE(setAside);
        EXPECT_EQ(readFile(*setAside), original);
        // Every earlier copy is still there, and the new one holds exactly the damaged bytes.
        const auto copies = corruptCopies(dir.path());
        std::vector<fs::path> mains;
        int wals = 0;
        for (const auto& p : copies) {
            // A log set aside with its save ends in -wal and is counted by content. A -shm file is
            // passed over, and whatever remains must be a save with a well-formed name.
            if (p.filename().string().ends_with("-wal")) {
                if (readFile(p) == wal) ++wals;
            } else if (!p.filename().string().ends_with("-shm")) {
                EXPECT_TRUE(std::regex_match(p.filename().string(), name)) << p;
                mains.push_back(p);
            }
        }
        ASSERT_EQ(mains.size(), ++kept);
        const bool found = std::any_of(mains.begin(), mains.end(),
                                       [&](const fs::path& p) { return readFile(p) == original; });
        EXPECT_TRUE(found);
        if (c.withWal) ++walsKept;
        EXPECT_EQ(wals, walsKept);
        // Takes away the fresh store this case made, so the next damage is done to a new file.
        fs::remove(file);
    }
}

TEST_F(KeyValueStoreTest, UnusablePlaceFallsBackToMemory) {
    // A regular file as a parent folder stops root too, which removing permissions would not.
    writeFile(dir.path() / "blocker", "a file where a folder should be");
    const fs::path impossible = dir.path() / "blocker" / "save.db";
    testing::internal::CaptureStderr();
    auto store = KeyValueStore::open(impossible);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("memory"), std::string::npos);
    EXPECT_EQ(store->file(), impossible);
    store->setInt("gold", 200);
    // Must be harmless without a file behind it; the value is then read back from memory.
    store->flush();
    EXPECT_EQ(store->getInt("gold"), 200);
    EXPECT_EQ(readFile(dir.path() / "blocker"), "a file where a folder should be");
}

// A fault of the surroundings must not be mistaken for a damaged save. The store reads the values,
// carries on in memory, says why, and leaves the file byte for byte as it was, with no copy set
// aside.
TEST_F(KeyValueStoreTest, EnvironmentalFaultsLeaveAnIntactSaveWhereItIs) {
    using test::FaultyDisk;
    const auto readOnly = [&](FaultyDisk& disk) {
        fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        // Root writes to it all the same; the disk then plays what everyone else meets.
        disk.protect(file);
    };
    // The fault is set after the save was written and before it is opened; the repair runs once
    // the store is closed.
    struct Case {
        const char* name;
        std::function<void(FaultyDisk&)> fault;
        std::function<void(FaultyDisk&)> repair;
        // The wording need not match the health state: a full disk at start is logged as an I/O
        // error, while the health says diskFull.
        const char* reason;  // in the log line
        KeyValueStore::Health::State health;
    };
    using State = KeyValueStore::Health::State;
    // Each starts from the values the file holds: its -wal holds nothing the file lacks.
    const std::vector<Case> cases = {
        {"full disk at start", [](FaultyDisk& disk) { disk.fill(); }, [](FaultyDisk& disk) { disk.empty(); },
         "disk I/O error", State::diskFull},
        {"read-only file", readOnly,
         [&](FaultyDisk&) { fs::permissions(file, fs::perms::owner_write, fs::perm_options::add); },
         "read-only", State::readOnly},
        {"-wal is a folder", [&](FaultyDisk&) { fs::create_directory(wal); },
         [&](FaultyDisk&) { fs::remove(wal); }, "unable to open", State::other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        writeSave();
        const std::string saved = readFile(file);
        {
            // Made after writeSave(), so the save itself is written without faults, and declared
            // before the store so that it outlives it.
            FaultyDisk disk;
            c.fault(disk);
            std::string log;
            auto store = openLogged(log);
            // Only the full disk counts refused writes; the other two faults show by their reason
            // in the log.
            if (disk.full()) {
                EXPECT_GT(disk.refusals(), 0) << "the fault was never reached";
            }
            EXPECT_EQ(lines, 1u) << log;
            EXPECT_NE(log.find(file.string()), std::string::npos) << log;
            EXPECT_NE(log.find(c.reason), std::string::npos) << log;
            EXPECT_NE(log.find("in memory"), std::string::npos) << log;
            EXPECT_EQ(store->takeSetAside(), std::nullopt);
            expectSave(*store);
            EXPECT_EQ(store->health().state, c.health);
            EXPECT_FALSE(store->health().reason.empty());

            store->setInt("Gold", 1);
            store->flush();
            EXPECT_EQ(store->getInt("Gold"), 1);
            // Closed while the fault still lasts. After the repair the close could write the
            // changed Gold, and the comparison with the saved bytes would fail.
            store.reset();
            EXPECT_EQ(lines, 1u);
            c.repair(disk);
        }
        // Compared as raw bytes before the store is opened again, since opening may write.
        EXPECT_EQ(readFile(file), saved);
        expectSave(*KeyValueStore::open(file));
        EXPECT_TRUE(corruptCopies(dir.path()).empty());
    }
}

// The disk fills while the game runs: the refused commit and everything after it stay in the run, the
// file keeps its last good commit and no part of the refused group, and a full disk is not asked again
// at every flush; the close tries once more and, with room again, the file takes the whole run.
TEST_F(KeyValueStoreTest, ARefusedCommitKeepsTheRunInMemoryUntilTheFileTakesItWhole) {
    // What the run must hold after the write: gold as a number, and for the two strings nullopt
    // when the key should be gone.
    struct Case {
        const char* name;
        std::function<void(KeyValueStore&)> write;
        int gold;
        std::optional<std::string> outfit;
        std::optional<std::string> unlocked;
    };
    const std::vector<Case> cases = {
        {"a player's action",
         [](KeyValueStore& s) {
             // Sets, deletes and adds in one batch, so a commit applied in part would show as a
             // mix of old and new rows.
             auto batch = s.batch();
             s.setInt("Gold", 5300);
             s.deleteKey("LevelCampaign");
             s.setString("CharacterSkinUnlock", "Normal,SkinRank1_1");
         },
         5300, "SkinRank1_1", "Normal,SkinRank1_1"},
        {"a reset",
         [](KeyValueStore& s) {
             auto batch = s.batch();
             // The clearing must be remembered while the file refuses it. If only the new Gold
             // were kept for later, the old rows would come back when the file is written.
             s.deleteAll();
             s.setInt("Gold", 200);
         },
         200, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& p : {file, wal, fs::path(file) += "-shm"}) fs::remove(p);
        writeSave();
        test::FaultyDisk disk;
        // The hour is the wait before a refused file is tried again, so no retry comes due during
        // the test and the close is the only further attempt.
        auto store = KeyValueStore::open(file, std::chrono::hours(1));
        store->setInt("Gold", 5100);
        // Makes 5100 the last good commit, which the file must still show after the refusal.
        store->flush();

        disk.fill();
        const std::size_t errors = log::errorCount();
        testing::internal::CaptureStderr();
        c.write(*store);
        // Written after the batch was refused, so the run must go on taking single writes in
        // memory too.
        store->setInt("CountRollSkin", 1);
        store->flush();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_GT(disk.refusals(), 0) << "the fault was never reached";
        // One line for the whole fault, though both the batch and the flush had something to
        // write.
        EXPECT_EQ(log::errorCount() - errors, 1u) << log;
        EXPECT_NE(log.find("in memory"), std::string::npos) << log;
        EXPECT_EQ(store->health().state, KeyValueStore::Health::State::diskFull);
        EXPECT_EQ(store->health().reason, "disk full");

        EXPECT_EQ(store->getInt("Gold"), c.gold);
        EXPECT_FALSE(store->hasKey("LevelCampaign"));
        EXPECT_EQ(store->getString("CharacterSkinChoose"), c.outfit);
        EXPECT_EQ(store->getInt("CountRollSkin"), 1);
        // Taken after the first refusal; twenty more flushes must leave the number as it is.
        const int refusals = disk.refusals();
        for (int i = 0; i < 20; ++i) store->flush();
        EXPECT_EQ(disk.refusals(), refusals) << "the full disk was asked before the next try was due";

        disk.empty();
        // The disk has room now, but the wait is not over, so this flush must leave the file alone
        // and 1 stays in memory.
        store->setInt("Gold", 1);
        store->flush();
        EXPECT_EQ(rowsOf(file),
                  (Rows{{"Gold", "5100"}, {"LevelCampaign", "30"}, {"CharacterSkinChoose", "'SkinRank1_1'"}}))
            << "until its next try the file holds its last good commit and nothing of the refused group";
        // The close tries the file regardless of the wait and writes the whole run.
        store.reset();

        // Gold is 1 from the last write, and LevelCampaign is missing in both cases: deleted by
        // the first, cleared by the second. The whole map is compared, so a row left over from the
        // old file would fail the test.
        Rows whole{{"Gold", "1"}, {"CountRollSkin", "1"}};
        if (c.outfit) whole["CharacterSkinChoose"] = "'" + *c.outfit + "'";
        if (c.unlocked) whole["CharacterSkinUnlock"] = "'" + *c.unlocked + "'";
        EXPECT_EQ(rowsOf(file), whole);
        EXPECT_EQ(errors + 1, log::errorCount());
        EXPECT_TRUE(corruptCopies(dir.path()).empty());
    }
}

// A save that refuses writes from the start or from the middle of a run: the run goes on in memory from
// the file's values, and the first flush after the file takes writes again makes it equal to the run.
TEST_F(KeyValueStoreTest, AFileThatTakesWritesAgainGetsTheWholeRunAtTheNextFlush) {
    using test::FaultyDisk;
    using State = KeyValueStore::Health::State;
    // A fault starts either before the open or after it; the unused side is noFault. The repair
    // happens while the store is still open.
    struct Case {
        const char* name;
        std::function<void(FaultyDisk&)> beforeOpen;
        std::function<void(FaultyDisk&)> afterOpen;
        std::function<void(FaultyDisk&)> repair;
        State health;
    };
    const auto noFault = [](FaultyDisk&) {};
    const std::vector<Case> cases = {
        {"the disk fills mid-session", noFault, [](FaultyDisk& disk) { disk.fill(); },
         [](FaultyDisk& disk) { disk.empty(); }, State::diskFull},
        {"a read-only file",
         [&](FaultyDisk& disk) {
             fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                             fs::perm_options::remove);
             disk.protect(file);
         },
         noFault,
         [&](FaultyDisk& disk) {
             fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
             // Needed here because the disk object lives on through the next flush, which has to
             // find the file writable again.
             disk.unprotect();
         },
         State::readOnly},
        {"a folder for its -wal", [&](FaultyDisk&) { fs::create_directory(wal); }, noFault,
         [&](FaultyDisk&) { fs::remove(wal); }, State::other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& p : {file, wal, fs::path(file) += "-shm"}) fs::remove(p);
        {
            auto store = KeyValueStore::open(file);
            store->setInt("LevelCampaign", 4);
            store->setInt("Gold", 900);
            store->setString("CharacterSkinUnlock", "Normal");
        }
        FaultyDisk disk;
        c.beforeOpen(disk);
        testing::internal::CaptureStderr();
        // With no wait between tries, a flush may ask the file again at once; the opposite of the
        // hour in the test above.
        auto store = KeyValueStore::open(file, std::chrono::milliseconds(0));
        c.afterOpen(disk);
        // The player goes from level 5 to level 25.
        for (int level = 5; level < 25; ++level) {
            auto batch = store->batch();
            store->setInt("LevelCampaign", level);
            // Reads the value back from the run at each level. Twenty levels, 5 to 24, add 100
            // each, so 900 becomes 2900 and the last level stored is 24.
            store->setInt("Gold", store->getInt("Gold") + 100);
        }
        store->setString("CharacterSkinUnlock", "Normal,SkinRank1_1");
        store->flush();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(store->health().state, c.health) << log;
        EXPECT_EQ(store->getInt("LevelCampaign"), 24);
        EXPECT_EQ(store->getInt("Gold"), 2900);

        c.repair(disk);
        // The repair alone writes nothing: the file still has level 4 from before the fault. It is
        // read only now because the faults could get in the way of this reader as well.
        EXPECT_EQ(rowsOf(file)["LevelCampaign"], "4") << log;
        testing::internal::CaptureStderr();
        // One flush must bring over everything gathered since the open, not just the latest
        // change.
        store->flush();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(store->health().state, State::saving);
        EXPECT_TRUE(store->health().reason.empty());
        const Rows whole{
            {"LevelCampaign", "24"}, {"Gold", "2900"}, {"CharacterSkinUnlock", "'Normal,SkinRank1_1'"}};
        EXPECT_EQ(rowsOf(file), whole);
        // And it goes on saving as usual.
        store->setInt("Gold", 3000);
        // After the catch-up an ordinary flush must reach the file again, so the store cannot have
        // stayed in its memory-only state.
        store->flush();
        EXPECT_EQ(rowsOf(file)["Gold"], "3000");
        EXPECT_EQ(store->takeSetAside(), std::nullopt);
        EXPECT_TRUE(corruptCopies(dir.path()).empty());
    }
}

// A first start on a full disk leaves an empty file behind, which holds nothing to lose: the run is
// written into it as soon as the disk has room.
TEST_F(KeyValueStoreTest, AnEmptyFileTheDiskWouldNotLetUsStartGetsTheRunOnceItHasRoom) {
    // Leaves a file of zero bytes, which SQLite accepts as a database with no tables.
    std::ofstream(file).close();
    test::FaultyDisk disk;
    disk.fill();
    testing::internal::CaptureStderr();
    auto store = KeyValueStore::open(file, std::chrono::milliseconds(0));
    store->setInt("Gold", 700);
    store->flush();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(store->health().state, KeyValueStore::Health::State::diskFull) << log;
    // The log must promise that the values will still be written, unlike for a file that is given
    // up for the run.
    EXPECT_NE(log.find("until it takes them"), std::string::npos) << log;

    disk.empty();
    testing::internal::CaptureStderr();
    store->flush();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(store->health().state, KeyValueStore::Health::State::saving);
    // Both the table and the row must be there, as the empty file had neither.
    EXPECT_EQ(rowsOf(file), (Rows{{"Gold", "700"}}));
}

// A -wal beside a sound save that is not that save's log is renamed aside, kept as found and never
// replayed; the save is not set aside for it and goes on from its own values. The log a killed run left
// is this save's and is replayed.
TEST_F(KeyValueStoreTest, ALogThatIsNotTheSavesIsKeptAsideAndNeverReplayed) {
    const fs::path other = dir.path() / "other.db";
    const auto logOfAnotherDatabase = [&](const std::string& setUp) {
        // The setup text is captured by copy: it is a parameter of the outer function and gone by
        // the time the returned function runs. The paths captured by reference outlive it.
        return [&, setUp] {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
            sqlite3_exec(db,
                         (setUp + "PRAGMA journal_mode=WAL; CREATE TABLE notes(line TEXT);"
                                  "INSERT INTO notes VALUES('x')")
                             .c_str(),
                         nullptr, nullptr, nullptr);
            // Copied while the connection is open, because closing the last connection folds the
            // log into its database and removes it.
            fs::copy_file(fs::path(other) += "-wal", wal);
            sqlite3_close(db);
        };
    };
    // The save and its log as they were while a run played, as a kill leaves them.
    const auto logOfAKilledRun = [&] {
        // A real kill is imitated by copying both files while the store is open and putting the
        // copies back after its close.
        const fs::path copy = dir.path() / "copy";
        fs::create_directory(copy);
        {
            auto store = KeyValueStore::open(file);
            store->setInt("Gold", 7000);
            store->flush();
            // After the flush the new Gold is committed but lives in the log. The save and the log
            // are copied at the same moment, so they belong together.
            fs::copy_file(file, copy / "save.db");
            fs::copy_file(wal, copy / "save.db-wal");
        }
        // The close has brought the file up to date, so it is overwritten with the older copy. The
        // log went away with the close, so it can be copied back without an overwrite option.
        fs::copy_file(copy / "save.db", file, fs::copy_options::overwrite_existing);
        fs::copy_file(copy / "save.db-wal", wal);
        fs::remove_all(copy);
    };
    // The make step leaves a sound save with some log beside it; replayed says whether that log
    // belongs to the save and its values must count.
    struct Case {
        const char* name;
        std::function<void()> make;
        bool replayed;
    };
    const std::vector<Case> cases = {
        {"another database's log", logOfAnotherDatabase(""), false},
        {"a log of other pages", logOfAnotherDatabase("PRAGMA page_size=1024;"), false},
        {"not a log at all", [&] { writeFile(wal, std::string(5000, 'x')); }, false},
        {"the log of a killed run", logOfAKilledRun, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
        writeSave();
        c.make();
        // The make functions use ASSERT_, which leaves only the function itself, so a failed setup
        // is caught here.
        ASSERT_TRUE(fs::exists(wal));
        const std::string before = readFile(file);
        const std::string logBytes = readFile(wal);

        std::string logged;
        auto store = openLogged(logged);
        EXPECT_EQ(store->takeSetAside(), std::nullopt);
        EXPECT_EQ(store->health().state, KeyValueStore::Health::State::saving);
        // The save file has 5000 and 7000 exists only in the killed run's log, so this value tells
        // whether the log was replayed.
        EXPECT_EQ(store->getInt("Gold"), c.replayed ? 7000 : 5000);
        EXPECT_EQ(store->getInt("LevelCampaign"), 30);
        // A log renamed aside carries .foreign- in its name, unlike the .corrupt- of a save set
        // aside.
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().ends_with("-wal") &&
                entry.path().filename().string().find(".foreign-") != std::string::npos)
                kept.push_back(entry.path());
        if (c.replayed) {
            EXPECT_EQ(lines, 0u) << logged;
            EXPECT_TRUE(kept.empty());
        } else {
            // Setting a foreign log aside is logged as one error, yet the store's health stays at
            // saving.
            EXPECT_EQ(lines, 1u) << logged;
            EXPECT_NE(logged.find("not this save's log"), std::string::npos) << logged;
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_TRUE(readFile(kept[0]) == logBytes) << "kept as found";
            EXPECT_TRUE(readFile(file) == before) << "the save was not touched before it proved sound";
        }
        // Writes and reopens, to show that the store makes itself a working log after the foreign
        // one was moved away.
        store->setInt("fresh", 1);
        store.reset();
        auto reopened = KeyValueStore::open(file);
        EXPECT_EQ(reopened->getInt("fresh"), 1);
        EXPECT_EQ(reopened->getInt("Gold"), c.replayed ? 7000 : 5000);
        EXPECT_TRUE(corruptCopies(dir.path()).empty());
    }
}

// The two marks in the database header and the tables inside decide between three outcomes: open
// the save, set the file aside, or leave it in place and keep this run out of it.
TEST_F(KeyValueStoreTest, OnlyOurOwnSavesAreOpenedOthersAreSetAside) {
    // The mark a fresh store carries, and a version above its own.
    KeyValueStore::open(file);
    // Taken from a store that was opened and closed at once, so the test need not repeat the
    // numbers. Both are header fields that SQLite leaves to the application.
    const long long mark = pragmaOf(file, "application_id");
    const long long version = pragmaOf(file, "user_version");
    ASSERT_NE(mark, 0);
    ASSERT_GT(version, 0);
    const std::string stamp = "PRAGMA application_id=" + std::to_string(mark) + ";";

    struct Case {
        const char* name;
        std::function<void()> make;
        // A newer game's save has both flags false: it is neither moved nor read, and what this
        // run writes does not reach it.
        bool setAside;
        bool seesTheSave;
    };
    const std::vector<Case> cases = {
        {"a save from before the mark", [&] { execOn(file, kUnmarkedSave); }, false, true},
        {"another program's database", [&] { execOn(file, "CREATE TABLE notes(line TEXT)"); }, true, false},
        {"another program's mark on our table",
         [&] { execOn(file, std::string(kUnmarkedSave) + ";PRAGMA application_id=1"); }, true, false},
        {"our table among others",
         [&] { execOn(file, std::string(kUnmarkedSave) + ";CREATE TABLE notes(line TEXT)"); }, true, false},
        {"a newer game's save",
         [&] {
             // Carries our mark with a version one above ours. The text for the unmarked save ends
             // without a semicolon, which is why the additions start with one.
             execOn(file, std::string(kUnmarkedSave) + ";" + stamp +
                              "PRAGMA user_version=" + std::to_string(version + 1));
         },
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& p : {file, wal, fs::path(file) += "-shm"}) fs::remove(p);
        // Copies from earlier cases would spoil the checks below, which expect none where nothing
        // is set aside.
        for (const auto& p : corruptCopies(dir.path())) fs::remove(p);
        c.make();
        const std::string before = readFile(file);
        // Empty when SQLite removed the log at its close, in which case there is no log to look
        // for beside the copy.
        const std::string log = fs::exists(wal) ? readFile(wal) : "";

        std::string logged;
        auto store = openLogged(logged);
        if (c.seesTheSave) {
            expectSave(*store);
        } else {
            EXPECT_FALSE(store->hasKey("Gold"));
        }
        const std::optional<fs::path> kept = store->takeSetAside();
        EXPECT_EQ(kept.has_value(), c.setAside);
        // Written in each case; the reopen below tells whether it landed in a file of ours or
        // stayed out of a newer one.
        store->setInt("fresh", 1);
        store.reset();

        const auto copies = corruptCopies(dir.path());
        if (c.setAside) {
            EXPECT_EQ(lines, 1u) << logged;
            EXPECT_NE(logged.find("not a save of this game"), std::string::npos) << logged;
            ASSERT_TRUE(kept);
            EXPECT_TRUE(readFile(*kept) == before) << "kept as found";
            if (!log.empty()) {
                EXPECT_TRUE(readFile(fs::path(*kept) += "-wal") == log) << "the log went with it";
            }
            EXPECT_EQ(pragmaOf(file, "application_id"), mark) << "the fresh store is ours";
            EXPECT_EQ(KeyValueStore::open(file)->getInt("fresh"), 1);
        } else {
            EXPECT_TRUE(copies.empty());
            // Kept when the old save was taken over, lost when the file belongs to a newer game.
            EXPECT_EQ(KeyValueStore::open(file)->hasKey("fresh"), c.seesTheSave);
        }
        if (c.seesTheSave) {
            EXPECT_EQ(lines, 0u) << logged;
            EXPECT_EQ(pragmaOf(file, "application_id"), mark) << "an older save gets the mark";
            EXPECT_EQ(pragmaOf(file, "user_version"), version);
        }
    }
}

// Kills a writer at random moments; every number it reported as flushed must be in the store,
// and each commit must be whole.
TEST_F(KeyValueStoreTest, FlushedWritesSurviveSigkillAtRandomMoments) {
    // A separate program, built beside the tests, that writes to the store and prints a number for
    // each flush it has finished.
    const std::string writer = DOTDUEL_BINARY_DIR "/kv_crash_writer";
    ASSERT_TRUE(fs::exists(writer)) << writer;
    // Shown on failure, so the same delays can be tried again, though the moment each kill lands
    // still depends on timing.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(0, 40);

    // The highest number known to be in the store, carried from round to round because the file is
    // never reset.
    int reported = 0;
    for (int round = 0; round < 5; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the pipe's write end, and then both original
        // descriptors are closed in the child.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        // A writable copy, since argv takes pointers to non-const characters.
        std::string fileArg = file.string();
        char* argv[] = {const_cast<char*>(writer.c_str()), fileArg.data(), nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, writer.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its own write end; while any is open, the read below never reports
        // the end of the stream after the writer dies.
        close(fds[1]);
        ASSERT_EQ(spawned, 0);

        std::string pending;
        int reportsThisRound = 0;
        bool killed = false;
        // First the limit for the writer to start at all. The first report moves it to at most 40
        // ms ahead, which is below the 100 ms tested further down, so later reports cannot push
        // the kill back.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            if (!killed && now >= deadline) {
                // The loop goes on after the kill, because numbers reported before it may still be
                // in the pipe and they count as promised.
                kill(pid, SIGKILL);
                killed = true;
            }
            pollfd poller{fds[0], POLLIN, 0};
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
            // Before the kill, sleep until the deadline but never with a negative time, which poll
            // would take as no limit. After it, five seconds are allowed for draining the pipe.
            const int timeout = killed ? 5000 : static_cast<int>(std::max<long long>(wait.count(), 0));
            // Covers a timeout and an interrupted call alike: go round again, where a deadline
            // that has passed triggers the kill.
            if (poll(&poller, 1, timeout) <= 0) {
                if (killed) break;
                continue;
            }
            char buffer[4096];
            const ssize_t got = read(fds[0], buffer, sizeof buffer);
            if (got <= 0) {
                // Zero means the write end is closed and everything has been read.
                if (got == 0 || killed) break;
                continue;
            }
            pending.append(buffer, static_cast<std::size_t>(got));
            // A read may end in the middle of a line. From 12, newline, 13, newline, 1 it takes 12
            // and 13, and the 1 waits for the rest of its digits.
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;
                 pending.erase(0, end + 1)) {
                const int n = std::stoi(pending.substr(0, end));
                EXPECT_EQ(n, reported + 1) << "the writer skipped or repeated a number";
                reported = n;
                ++reportsThisRound;
                // First report: the writer runs; let it go on for a random while.
                if (!killed && deadline - now > std::chrono::milliseconds(100))
                    deadline = now + std::chrono::milliseconds(delayMs(random));
            }
        }
        close(fds[0]);
        int status = 0;
        // Collects the writer's status; the next line then makes sure our signal ended it, not a
        // crash or a normal exit.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer status " << status;
        ASSERT_GT(reportsThisRound, 0) << "the writer never reported";

        auto store = KeyValueStore::open(file);
        const int last = store->getInt("last");
        // May be larger than what was reported, as the writer can be killed between its commit and
        // its report, but never smaller.
        ASSERT_GE(last, reported) << "round " << round;
        // A commit is whole only if its number, its integer and its string are all there, for this
        // round and for the rounds before it.
        for (int n = 1; n <= last; ++n) {
            ASSERT_EQ(store->getInt("k" + std::to_string(n)), n) << n;
            ASSERT_EQ(store->getString("s" + std::to_string(n)), std::to_string(n)) << n;
        }
        // Nothing of the commit after the last one may have slipped in.
        EXPECT_FALSE(store->hasKey("k" + std::to_string(last + 1)));
        ASSERT_TRUE(corruptCopies(dir.path()).empty());
        // If 41 was reported and the store holds 42, the next writer's first number is 43, so the
        // count must start from the store.
        reported = last;  // the next writer goes on from what the store holds
    }
}

// Keeps XDG_DATA_HOME and HOME as they were before each test and puts them back afterwards, since
// the environment is shared by every test in the process.
class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // nullopt records a variable that was not set, which is not the same as one set to an
            // empty text; TearDown needs to tell them apart.
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    // nullopt removes the variable and an empty path sets it to an empty text, so both situations
    // can be put in the tables.
    static void setOrUnset(const char* name, const std::optional<fs::path>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    TempDir dir;
};

TEST_F(DataDirTest, ResolvesFromOverrideThenEnvironment) {
    const fs::path root = dir.path();
    // A file used as the XDG folder below, so that no folder can be created inside it.
    writeFile(root / "blocker", "x");
    struct Case {
        const char* name;
        // The word is special only after a function's declarator, so it is a legal member name
        // here.
        std::optional<fs::path> override;
        std::optional<fs::path> xdg;
        std::optional<fs::path> home;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {"override wins", root / "custom", root / "xdg", root / "home", root / "custom"},
        {"xdg", std::nullopt, root / "xdg", root / "home", root / "xdg" / "dotduel"},
        {"home", std::nullopt, std::nullopt, root / "home", root / "home" / ".local/share/dotduel"},
        {"empty xdg", std::nullopt, fs::path(""), root / "home", root / "home" / ".local/share/dotduel"},
        {"relative xdg ignored", std::nullopt, fs::path("rel"), root / "home",
         root / "home" / ".local/share/dotduel"},
        {"blocked xdg falls back", std::nullopt, root / "blocker", root / "home",
         root / "home" / ".local/share/dotduel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setOrUnset("XDG_DATA_HOME", c.xdg);
        setOrUnset("HOME", c.home);
        testing::internal::CaptureStderr();
        const fs::path got = userDataDirectory(c.override);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(got, c.expected);
        EXPECT_TRUE(fs::is_directory(got));
        // Removed so that the next case, which often expects the same folder, has to create it
        // again.
        fs::remove_all(got);
    }
    EXPECT_FALSE(fs::exists(root / "rel"));
}

// Without a usable HOME or XDG_DATA_HOME the save must not land silently in whatever folder the game
// was started from: the platform's own folder serves, and the folder used is said.
TEST_F(DataDirTest, WithoutAUsableEnvironmentThePlatformsFolderServesAndIsSaid) {
    const fs::path root = dir.path();
    fs::create_directories(root / "work");
    // The working folder belongs to the whole process; it is moved into the test's own folder so a
    // relative result would land there, and moved back at the end.
    const fs::path before = fs::current_path();
    fs::current_path(root / "work");
    // The platform's answer is used only when it is an absolute path; with none or a relative one,
    // a dotduel-data folder under the working folder is expected.
    struct Case {
        const char* name;
        std::optional<fs::path> xdg;
        std::optional<fs::path> home;
        std::optional<fs::path> platform;  // what the platform's lookup gives
        fs::path expected;
        bool asked;  // whether the platform was asked
        bool said;   // whether a warning names the folder
    };
    const std::vector<Case> cases = {
        {"home set", std::nullopt, root / "home", root / "pref", root / "home/.local/share/dotduel", false,
         false},
        {"nothing set", std::nullopt, std::nullopt, root / "pref", root / "pref", true, true},
        {"relative home, empty xdg", fs::path(""), fs::path("rel"), root / "pref", root / "pref", true, true},
        {"empty home", std::nullopt, fs::path(""), root / "pref", root / "pref", true, true},
        {"the platform has none", std::nullopt, std::nullopt, std::nullopt, root / "work/dotduel-data", true,
         true},
        {"the platform's is relative", std::nullopt, std::nullopt, fs::path("pref"),
         root / "work/dotduel-data", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setOrUnset("XDG_DATA_HOME", c.xdg);
        setOrUnset("HOME", c.home);
        bool asked = false;
        testing::internal::CaptureStderr();
        // Stands in for the platform's lookup and notes that it was called. It must stay unasked
        // while HOME is usable.
        const fs::path got = userDataDirectory(std::nullopt, [&] {
            asked = true;
            return c.platform;
        });
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(got, c.expected);
        EXPECT_TRUE(got.is_absolute());
        EXPECT_TRUE(fs::is_directory(got));
        EXPECT_EQ(asked, c.asked);
        // Both the word and the folder must be in the output, so a warning that does not name the
        // folder does not count, and none may appear when HOME served.
        EXPECT_EQ(err.find("warning") != std::string::npos && err.find(got.string()) != std::string::npos,
                  c.said)
            << err;
        fs::remove_all(got);
    }
    fs::current_path(before);
    // The relative HOME must not have been taken as a folder under the working folder.
    EXPECT_FALSE(fs::exists(root / "work/rel"));
}

}  // namespace
}  // namespace dd
