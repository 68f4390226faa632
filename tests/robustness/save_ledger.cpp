/*
 * Has SQLite triggers log the changes made to the kv table, then replays that log against the
 * game's economy rules. installLedger() must come first, markRestart() goes between two runs, and
 * readSave() loads table and log into the SaveFile that audit() judges. LedgerAudit rebuilds the
 * save row by row in state_: write() first checks the row against the queue of writes still owed
 * by an unfinished action, then hands it to the handler for its key. Handlers pass context on
 * through grant_, prevKey_ and session_, and add what they accept to the books. checkFinal() then
 * compares table, replayed state and books.
 */
#include "robustness/save_ledger.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <string_view>

#include "config/static_var.h"
#include "platform/core/json.h"
#include "platform/store/key_value_store.h"
#include "rewards/gift_meter.h"
#include "rewards/match_payout.h"

namespace dd::test {

namespace {

// ---------------------------------------------------------------- the file

constexpr const char* kLedgerSchema =
    "CREATE TABLE IF NOT EXISTS ledger("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT, key TEXT NOT NULL, int_value INTEGER, text_value TEXT,"
    " erased INTEGER NOT NULL DEFAULT 0);"
    "CREATE TRIGGER IF NOT EXISTS ledger_insert AFTER INSERT ON kv BEGIN"
    " INSERT INTO ledger(key, int_value, text_value) VALUES(NEW.key, NEW.int_value, NEW.text_value); END;"
    "CREATE TRIGGER IF NOT EXISTS ledger_update AFTER UPDATE ON kv BEGIN"
    " INSERT INTO ledger(key, int_value, text_value) VALUES(NEW.key, NEW.int_value, NEW.text_value); END;"
    "CREATE TRIGGER IF NOT EXISTS ledger_delete AFTER DELETE ON kv BEGIN"
    " INSERT INTO ledger(key, erased) VALUES(OLD.key, 1); END;";

// Lets unique_ptr close the connection on each return path.
struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

// Opens without the create flag, so a store that does not exist yet is an error here and not a new
// empty file.
Db openDb(const std::filesystem::path& store, std::string& error) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // SQLite usually hands back a handle even when opening fails, and that handle must be closed
    // too, so it is owned before rc is looked at.
    Db owned(db);
    if (rc != SQLITE_OK) {
        error = "cannot open " + store.string() + ": " + sqlite3_errstr(rc);
        return nullptr;
    }
    // Waits up to 2000 ms for a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(db, 2000);
    return owned;
}

bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // SQLite may leave the message null, for example when memory runs out, and a std::string
    // cannot be built from null. The message is SQLite's allocation, hence sqlite3_free(), which
    // accepts null.
    error = message ? message : "sqlite error";
    sqlite3_free(message);
    return false;
}

// Runs a query, handing each row to `row`; false with the reason when it fails.
bool query(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& row, std::string& error) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
    // The message is copied before sqlite3_finalize(), since later calls on the connection may
    // replace it. Rows already handed over stay with the caller even when a later step fails.
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE;
}

// A NULL column reads as an empty string. The byte count is asked for after the text, so it
// measures the UTF-8 form just fetched and keeps any embedded zero byte.
std::string text(sqlite3_stmt* row, int column) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(row, column))) : "";
}

// The int or text of columns (column, column + 1); none when both are NULL.
std::optional<StoredValue> value(sqlite3_stmt* row, int column) {
    if (sqlite3_column_type(row, column) == SQLITE_INTEGER) return sqlite3_column_int64(row, column);
    if (sqlite3_column_type(row, column + 1) == SQLITE_TEXT) return text(row, column + 1);
    return std::nullopt;
}

// ---------------------------------------------------------------- the rules the audit knows

// The calendar's days as the player sees them: gold, or the outfit granted.
struct Day {
    int gold;
    std::string_view outfit;
};
// Indexed by the stored CountEarnDaily, 0 to 6. Zero gold is what marks an outfit day, here
// indexes 3 and 6; claimDay() and checkFinal() both rely on that.
constexpr std::array<Day, 7> kDays{{{200, {}},
                                    {500, {}},
                                    {600, {}},
                                    {0, StaticVar::SkinId[5]},
                                    {500, {}},
                                    {800, {}},
                                    {0, StaticVar::SkinId[9]}}};

// The first-run value of each key the game writes only when it is absent.
const std::map<std::string, StoredValue, std::less<>>& defaults() {
    // write() compares a key's first value with this table and skips the key's handler, so the
    // opening 200 gold needs no payout behind it. checkFinal() starts its sum from the same 200,
    // so the two must change together. CountEarnDaily starts at -1 so that the first claim lands
    // on day 0.
    static const std::map<std::string, StoredValue, std::less<>> values{
        {"VersionDate", std::string(StaticVar::versionDate)},
        {"Gold", 200LL},
        {"LevelCampaign", 0LL},
        {"Sound", 0LL},
        {"Music", 0LL},
        {"Vibration", 0LL},
        {"Turtorial", StaticVar::turtorialKey},
        {"CharacterSkinChoose", std::string(StaticVar::SkinId[0])},
        {"CharacterSkinUnlock", std::string(StaticVar::SkinId[0])},
        {"AnalyticsData", std::string()},
        {"DateEarnDaily", std::string()},
        {"CountEarnDaily", -1LL},
    };
    return values;
}

// Text is quoted so that an empty string can be told from an absent key in a message.
std::string show(const std::optional<StoredValue>& v) {
    if (!v) return "(absent)";
    if (const auto* n = std::get_if<long long>(&*v)) return std::to_string(*n);
    return "\"" + std::get<std::string>(*v) + "\"";
}

// An empty string gives no entries, not one empty entry. "a,b" gives "a" from positions 0 to 1,
// then "b" from position 2, where no further comma is found and substr() clamps the huge length to
// the end of the string.
std::vector<std::string> splitList(const std::string& s) {
    std::vector<std::string> out;
    if (s.empty()) return out;
    for (std::size_t begin = 0;;) {
        const std::size_t comma = s.find(',', begin);
        out.push_back(s.substr(begin, comma - begin));
        if (comma == std::string::npos) return out;
        begin = comma + 1;
    }
}

bool contains(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Keeps the first occurrence of each entry and its order: a,b,a becomes a,b. unlock() compares a
// whole list with this result, so the order matters.
std::vector<std::string> withoutRepeats(const std::vector<std::string>& list) {
    std::vector<std::string> once;
    for (const std::string& id : list)
        if (!contains(once, id)) once.push_back(id);
    return once;
}

// An empty record is the first-run value and counts as 0. Text that does not parse, or has no
// integer RewardDone, gives -1 without throwing, so a broken record written after a count of 0 or
// more fails the step of one that videoCounted() demands.
long long rewardsDone(const std::string& record) {
    if (record.empty()) return 0;
    const Json j = Json::parse(record, nullptr, false);
    return j.is_object() && j.value("RewardDone", Json()).is_number_integer()
               ? j["RewardDone"].get<long long>()
               : -1;
}

// The price grows by one step per roll already made: the first costs the base, the third the base
// plus two steps. gold() therefore has to read the roll count before the roll raises it.
int rollPrice(long long rollsBefore) {
    return StaticVar::costRoll[0] + StaticVar::costRollStep[0] * static_cast<int>(rollsBefore);
}

// ---------------------------------------------------------------- the audit

class LedgerAudit {
public:
    // Good for one call per object, because the result is moved out at the end.
    Audit run(const SaveFile& save) {
        for (const LedgerRow& r : save.ledger) {
            // Counted before the row is handled, so messages number the rows from 1.
            ++at_;
            if (r.key.empty())
                restart();
            else if (!r.value)
                erase(r.key);
            else
                write(r);
        }
        // The last run has no restart marker after it, so its unfinished action is reported here.
        endOfSession("the end of the ledger");
        checkFinal(save);
        return std::move(audit_);
    }

private:
    // A write that must come next, with the action that owes it for use in messages.
    struct Expect {
        std::string key;
        std::string action;
    };
    struct Result {
        int payout;
        bool triplePaid = false;
    };

    void violation(const std::string& what) {
        audit_.violations.push_back("ledger row " + std::to_string(at_) + ": " + what);
    }
    // Returns a copy, and none for an absent key; handlers see the value from before the current
    // row, since write() stores the new one last.
    std::optional<StoredValue> get(std::string_view key) const {
        const auto it = state_.find(key);
        return it == state_.end() ? std::nullopt : std::optional<StoredValue>(it->second);
    }
    // An absent key and a text value both read as 0, which lets counters without a first-run
    // value, such as CountRollSkin, start from 0.
    long long number(std::string_view key) const {
        const auto v = get(key);
        const auto* n = v ? std::get_if<long long>(&*v) : nullptr;
        return n ? *n : 0;
    }
    std::string words(std::string_view key) const {
        const auto v = get(key);
        const auto* s = v ? std::get_if<std::string>(&*v) : nullptr;
        return s ? *s : "";
    }
    bool prevIs(std::string_view key) const { return prevKey_ == key; }
    bool prevIsVideo() const { return prevIs("AnalyticsData"); }
    // Adds to the back of the queue; write() accepts these keys only in this order with nothing in
    // between.
    void expect(std::string action, std::initializer_list<const char*> keys) {
        for (const char* k : keys) expected_.push_back({k, action});
    }

    // The replayed values outlive a restart as the save does, but what was known only during the
    // run is dropped. Clearing prevKey_ keeps a video counted before the restart from explaining a
    // reward after it.
    void restart() {
        endOfSession("a restart");
        ++audit_.books.restarts;
        session_ = {};
        prevKey_.clear();
    }

    // A write still expected means an action was committed only in part.
    void endOfSession(const std::string& where) {
        // Only the first missing write is named, as the rest of the queue follows from it.
        if (!expected_.empty())
            violation(expected_.front().action + " committed without its " + expected_.front().key +
                      " before " + where);
        expected_.clear();
        grant_.reset();
    }

    // Only the start of a run may erase, and only a tutorial left half-way: the whole save.
    void erase(const std::string& key) {
        // Tested before the key is removed, so erasing IsDoneTurtorial itself is caught as well.
        if (state_.count("IsDoneTurtorial")) violation("a finished player's save loses \"" + key + "\"");
        if (session_.wrote) violation("\"" + key + "\" erased during play");
        state_.erase(key);
        prevKey_ = key;
        if (!state_.empty()) return;
        // With the last key gone the player starts again from the first-run values, so earnings
        // from before must not enter the final sums. Only the restart count carries over.
        audit_.books = Books{.restarts = audit_.books.restarts};
        session_.result.reset();
        session_.winUnsaved = false;
    }

    // The order matters: settle the queue, judge the row against the old state, and only then
    // store it.
    void write(const LedgerRow& r) {
        if (!expected_.empty()) {
            if (expected_.front().key != r.key) {
                // After an interruption the whole queue and its grant are dropped, and the row is
                // then judged on its own, so one broken action gives one message here and not one
                // for each write still owed.
                violation(expected_.front().action + " interrupted: " + expected_.front().key +
                          " expected, \"" + r.key + "\" written");
                expected_.clear();
                grant_.reset();
            } else {
                expected_.pop_front();
            }
        }
        // A key that is absent and has a first-run value is only compared with that value. An
        // absent key without one goes to its handler, with 0 or an empty string as the old value.
        // After a full erase the first-run values are expected again.
        const std::optional<StoredValue> before = get(r.key);
        const auto first = defaults().find(r.key);
        if (!before && first != defaults().end()) {
            if (*r.value != first->second)
                violation("first value of \"" + r.key + "\" is " + show(r.value) + ", not " +
                          show(first->second));
        } else {
            session_.wrote = true;  // more than a first-run default
            dispatch(r.key, *r.value);
        }
        // Stored even when a violation was found, so later rows and the final comparison work from
        // what the ledger really holds.
        state_[r.key] = *r.value;
        prevKey_ = r.key;
    }

    // Keys without a branch, such as Sound or Turtorial, are stored with no check of their own
    // once past their first value.
    void dispatch(const std::string& key, const StoredValue& after) {
        const auto* n = std::get_if<long long>(&after);
        const auto* s = std::get_if<std::string>(&after);
        // Reports a value of the wrong type and keeps the handler from running, so the dereference
        // of n or s after it never meets a null pointer.
        const auto kind = [&](bool isInt) {
            if ((isInt && n) || (!isInt && s)) return true;
            violation("\"" + key + "\" written as the wrong kind: " + show(after));
            return false;
        };
        if (key == "Gold") {
            if (kind(true)) gold(number(key), *n);
        } else if (key == "LevelCampaign") {
            if (kind(true)) level(number(key), *n);
        } else if (key == "CountRollSkin") {
            if (kind(true)) rollCount(number(key), *n);
        } else if (key == "CharacterSkinUnlock") {
            if (kind(false)) unlock(words(key), *s);
        } else if (key == "CharacterSkinChoose") {
            if (kind(false)) choose(*s);
        } else if (key == "DateEarnDaily") {
            if (kind(false)) claimDate(words(key), *s);
        } else if (key == "CountEarnDaily") {
            if (kind(true)) claimDay(number(key), *n);
        } else if (key == "AnalyticsData") {
            if (kind(false)) videoCounted(words(key), *s);
        } else if (key == "ProcessGiftAccumulation") {
            if (kind(true)) meter(number(key), *n);
        } else if (key == "OpenGameCount") {
            if (kind(true)) opened(number(key), *n);
        } else if (key == "IsDoneTurtorial") {
            tutorialFinished();
        }
    }

    // A match payout, a video's reward right after its count, a calendar day or a roll.
    void gold(long long before, long long after) {
        const long long delta = after - before;
        // A win is paid before its level is saved, so the level read here is the one the match was
        // played at.
        const int level = static_cast<int>(number("LevelCampaign"));
        const int win = MatchPayout::of(true, level).total();
        const int loss = MatchPayout::of(false, level).total();
        Books& b = audit_.books;
        if (after < 0) violation("gold went negative: " + std::to_string(after));
        // The branches run from the most certain cause to the least: a pending calendar grant
        // comes first, so its gold is not taken for a match payout of the same size. The test is
        // for a prefix, since claimDay() puts the day's number after it.
        if (grant_ && grant_->rfind("calendar day", 0) == 0) {
            // CountEarnDaily is already stored when its gold arrives, and claimDay() sets the
            // grant only for an index inside kDays. If the count went from 1 to 2, the gold must
            // rise by 600.
            const int day = static_cast<int>(number("CountEarnDaily"));
            if (delta != kDays[static_cast<std::size_t>(day)].gold)
                violation(*grant_ + " paid " + std::to_string(delta));
            b.dailyGold += static_cast<int>(delta);
            grant_.reset();
        } else if (delta < 0) {
            // CountRollSkin is written last in a roll, so it still holds the number of earlier
            // rolls. A wrong price is reported, but the real amount is booked, which keeps the
            // final gold sum in balance.
            const int price = rollPrice(number("CountRollSkin"));
            if (-delta != price)
                violation("gold " + std::to_string(delta) + " for a roll priced " + std::to_string(price));
            b.rollGold += static_cast<int>(-delta);
            grant_ = "the roll";
            // A paid roll owes the outfit, the dress and the count, in that order.
            expect(*grant_, {"CharacterSkinUnlock", "CharacterSkinChoose", "CountRollSkin"});
        } else if (prevIsVideo() && delta == StaticVar::earnWatchVideo[0]) {
            ++b.shopVideos;
        } else if (prevIsVideo() && session_.result && !session_.result->triplePaid &&
                   delta == 2 * session_.result->payout) {
            // Pays once per result, and only the extra two thirds: a payout of 50 must be followed
            // by exactly 100 more, making 150.
            session_.result->triplePaid = true;
            b.tripleGold += static_cast<int>(delta);
        } else if (delta == win || delta == loss) {
            // A video counted just before is the damage offer's, which pays no gold.
            (delta == win ? b.wins : b.losses) += 1;
            b.matchGold += static_cast<int>(delta);
            // Each payout replaces the last result. A defeat also clears a win whose level was not
            // saved, so that level can no longer follow.
            session_.result = Result{static_cast<int>(delta)};
            session_.winUnsaved = delta == win;
        } else {
            violation("gold " + std::to_string(before) + " -> " + std::to_string(after) + " with no cause");
        }
    }

    void level(long long before, long long after) {
        if (after != before + 1)
            violation("level " + std::to_string(before) + " -> " + std::to_string(after));
        if (!session_.winUnsaved)
            violation("level " + std::to_string(after) + " saved without a win paid in this run");
        // One win covers one level; a second level needs another win.
        session_.winUnsaved = false;
        ++audit_.books.levelsSaved;
    }

    void unlock(const std::string& before, const std::string& after) {
        // This is the list as stored before the current write.
        const std::vector<std::string> owned = splitList(before);
        // A calendar day may grant an outfit already owned; the next start drops the repeat before the
        // game counts its opening.
        if (std::vector<std::string> once = withoutRepeats(owned);
            !session_.opened && once.size() < owned.size()) {
            // For a,b,a the only accepted write is a,b, which adds 1 to repeatsDropped;
            // checkFinal() adds that back when it counts outfits. Once the opening is counted, a
            // write to a list with repeats is judged as a grant.
            if (splitList(after) != once)
                violation("outfits " + show(before) + " -> " + show(after) + " is not its repeats dropped");
            audit_.books.repeatsDropped += static_cast<int>(owned.size() - once.size());
            return;
        }
        // The old list and a comma must open the new one, with at least one character after them:
        // from a to a,b leaves b as the granted outfit.
        if (after.size() <= before.size() + 1 || after.compare(0, before.size() + 1, before + ",") != 0) {
            violation("outfits " + show(before) + " -> " + show(after) + " is not one outfit appended");
            return;
        }
        const std::string id = after.substr(before.size() + 1);
        if (std::find(StaticVar::SkinId.begin(), StaticVar::SkinId.end(), id) == StaticVar::SkinId.end())
            violation("an unknown outfit \"" + id + "\" granted");
        // With the whole catalogue owned the gift has nothing new to give, and only then may it
        // repeat the first outfit.
        const bool allOwned = std::all_of(StaticVar::SkinId.begin(), StaticVar::SkinId.end(),
                                          [&](std::string_view s) { return contains(owned, s); });
        Books& b = audit_.books;
        if (grant_ == "the roll") {
            if (contains(owned, id)) violation("a roll granted \"" + id + "\", already owned");
            ++b.rolls;
        } else if (grant_ == "the gift") {
            if (contains(owned, id) && !(allOwned && id == StaticVar::SkinId[0]))
                violation("the gift granted \"" + id + "\", already owned");
            ++b.gifts;
        } else if (grant_) {
            // The remaining grant is a calendar day, whose index claimDay() has already checked
            // against kDays.
            const int day = static_cast<int>(number("CountEarnDaily"));
            if (id != kDays[static_cast<std::size_t>(day)].outfit)
                violation(*grant_ + " granted \"" + id + "\"");
            ++b.calendarOutfits;
        } else {
            violation("outfit \"" + id + "\" granted with no roll, gift or calendar day");
            return;
        }
        // Kept for choose(), which compares the outfit worn next with it.
        outfit_ = id;
    }

    // Every grant wears the outfit it just owned; any other change of dress picks an owned one.
    void choose(const std::string& id) {
        // The unlock is already stored when the dress is written, so the owned list below includes
        // a newly granted outfit.
        if (grant_ && prevIs("CharacterSkinUnlock")) {
            if (id != outfit_)
                violation(*grant_ + " dresses \"" + id + "\", not its outfit \"" + outfit_ + "\"");
            if (*grant_ != "the roll") grant_.reset();  // the roll still counts itself
        } else if (!contains(splitList(words("CharacterSkinUnlock")), id)) {
            violation("an outfit not owned is worn: \"" + id + "\"");
        }
    }

    // Ends the roll that gold() began, and so is the place where its grant is cleared.
    void rollCount(long long before, long long after) {
        if (after != before + 1)
            violation("roll count " + std::to_string(before) + " -> " + std::to_string(after));
        if (grant_ != "the roll") violation("roll count moved without a roll");
        grant_.reset();
    }

    void claimDate(const std::string& before, const std::string& after) {
        // Dates are compared only as text: the same one twice is a second claim on one day, while
        // their order is not examined.
        if (after.empty() || after == before)
            violation("a calendar claim on " + show(after) + " after one on " + show(before));
        expect("the calendar claim", {"CountEarnDaily"});
    }

    void claimDay(long long before, long long after) {
        if (!prevIs("DateEarnDaily"))
            violation("calendar day " + std::to_string(after) + " claimed without its date");
        // The first claim goes from -1 to 0, and a move from 6 to 7 is reported. Returning before
        // the grant is set keeps gold() and unlock() from indexing kDays out of range.
        if (after != before + 1 || after < 0 || after >= static_cast<long long>(kDays.size())) {
            violation("calendar day " + std::to_string(before) + " -> " + std::to_string(after));
            return;
        }
        // gold() recognises this grant by its opening words, so the two texts must stay alike.
        grant_ = "calendar day " + std::to_string(after);
        if (kDays[static_cast<std::size_t>(after)].gold > 0)
            expect(*grant_, {"Gold"});
        else
            expect(*grant_, {"CharacterSkinUnlock", "CharacterSkinChoose"});
    }

    void videoCounted(const std::string& before, const std::string& after) {
        if (rewardsDone(after) != rewardsDone(before) + 1)
            violation("the video count " + show(before) + " -> " + show(after));
    }

    // A win's points, a meter video's (right after its count), or empty: the gift claimed by a video
    // or declined, both only from a full meter.
    void meter(long long before, long long after) {
        // True only when the video count was the write directly before this one in the same run.
        const bool video = prevIsVideo();
        if (after < 0 || after > GiftMeter::full) violation("gift meter " + std::to_string(after));
        if (after == 0 && before > 0) {
            if (before != GiftMeter::full) violation("the gift meter emptied at " + std::to_string(before));
            // Emptied without a video means declined, so no outfit is owed.
            if (!video) return;
            grant_ = "the gift";
            expect(*grant_, {"CharacterSkinUnlock", "CharacterSkinChoose"});
            return;
        }
        // A win adds 8 to 12 points, or fewer when the meter stops at full: from 3 below full, a
        // rise of 3 is accepted. The video's points are capped in the same way. A drop to anything
        // but 0 fits neither.
        const long long rise = after - before;
        const bool byVideo =
            video && after == std::min<long long>(before + GiftMeter::videoPoints, GiftMeter::full);
        const bool byWin = rise <= 12 && (rise >= 8 || after == GiftMeter::full);
        if (!byVideo && !byWin)
            violation("the gift meter " + std::to_string(before) + " -> " + std::to_string(after));
    }

    void opened(long long before, long long after) {
        if (after != before + 1)
            violation("opening count " + std::to_string(before) + " -> " + std::to_string(after));
        if (session_.opened) violation("a second opening counted in one run");
        // From here to the next restart unlock() no longer accepts a list with its repeats
        // dropped.
        session_.opened = true;
    }

    void tutorialFinished() {
        const std::vector<std::string> steps = splitList(words("Turtorial"));
        // Both ends count, so maxTutorialStep + 1 entries are needed. A missing entry is reported
        // like a "0", and each undone step gets its own message.
        for (int step = 0; step <= StaticVar::maxTutorialStep; ++step)
            if (step >= static_cast<int>(steps.size()) || steps[static_cast<std::size_t>(step)] == "0")
                violation("tutorial finished with step " + std::to_string(step) + " not done");
    }

    void checkFinal(const SaveFile& save);

    // Knowledge that lasts for one run of the game; restart() resets it as a whole.
    struct Session {
        bool wrote = false;
        bool opened = false;
        bool winUnsaved = false;       // a win was paid and its level not yet saved
        std::optional<Result> result;  // the last result shown, for its triple video
    };

    Audit audit_;
    // The save as replayed so far, including writes that were reported.
    std::map<std::string, StoredValue, std::less<>> state_;
    // Writes owed by the action under way, the next one at the front.
    std::deque<Expect> expected_;
    std::optional<std::string> grant_;  // what the writes under way grant
    // Set for gifts and calendar days as well as rolls.
    std::string outfit_;                // the roll's outfit
    // Key of the last write or erase in this run, empty at its start. Handlers see the one before
    // the current row, because write() updates it after them.
    std::string prevKey_;
    Session session_;
    long at_ = 0;
};

void LedgerAudit::checkFinal(const SaveFile& save) {
    at_ = static_cast<long>(save.ledger.size());
    const auto fail = [&](const std::string& what) { audit_.violations.push_back("save: " + what); };
    if (save.integrity != "ok") fail("integrity check: " + save.integrity);
    // This pass finds values that differ or that the ledger lacks; the next finds keys the table
    // has lost.
    for (const auto& [key, v] : save.values)
        if (get(key) != v)
            fail("\"" + key + "\" holds " + show(v) + " but the ledger says " + show(get(key)));
    for (const auto& [key, v] : state_)
        if (!save.values.count(key)) fail("\"" + key + "\" is missing, the ledger says " + show(v));
    // An empty save has no starting gold or outfit, so the sums below would report faults that are
    // not there.
    if (state_.empty()) return;

    const Books& b = audit_.books;
    const long long gold = number("Gold");
    const int level = static_cast<int>(number("LevelCampaign"));
    // With only calendar days 0 and 1 claimed this gives 200 + 200 + 500 = 900.
    const long long paid = 200LL + b.matchGold + b.tripleGold + b.shopVideos * StaticVar::earnWatchVideo[0] +
                           b.dailyGold - b.rollGold;
    if (gold < 0) fail("gold " + std::to_string(gold));
    if (gold != paid)
        fail("gold " + std::to_string(gold) + " but wins, videos, days and rolls paid " +
             std::to_string(paid));

    // From the stored counters alone: every outfit is the first, a roll, the gift or a calendar day;
    // the gold beyond the calendar's and the rolls' covers a win for every level saved.
    const long long rolls = number("CountRollSkin");
    const long long day = number("CountEarnDaily");
    int dayGold = 0;
    int dayOutfits = 0;
    // A stored day of -1 skips the loop, and one past the table stops at its end. Day 3 gives 200
    // + 500 + 600 = 1300 gold and one outfit.
    for (long long d = 0; d <= day && d < static_cast<long long>(kDays.size()); ++d) {
        dayGold += kDays[static_cast<std::size_t>(d)].gold;
        dayOutfits += kDays[static_cast<std::size_t>(d)].gold == 0;
    }
    long long rollGold = 0;
    // Prices each roll by the rolls before it, so two rolls cost twice the base plus one step.
    for (long long r = 0; r < rolls; ++r) rollGold += rollPrice(r);
    const std::vector<std::string> owned = splitList(words("CharacterSkinUnlock"));
    // The 1 is the starting outfit. Two rolls, one gift and day 3 make 5; if the calendar's outfit
    // was a repeat and has been dropped, 4 are owned and repeatsDropped supplies the fifth.
    if (static_cast<long long>(owned.size()) + b.repeatsDropped != rolls + b.gifts + dayOutfits + 1)
        fail(std::to_string(owned.size()) + " outfits owned for " + std::to_string(rolls) + " rolls, " +
             std::to_string(b.gifts) + " gifts and " + std::to_string(dayOutfits) + " calendar outfits");
    if (owned.empty() || owned.front() != StaticVar::SkinId[0])
        fail("the first outfit is not the starting one");
    if (!contains(owned, words("CharacterSkinChoose"))) fail("the worn outfit is not owned");
    if (rolls != b.rolls)
        fail("roll count " + std::to_string(rolls) + " for " + std::to_string(b.rolls) + " rolls paid");
    if (dayGold != b.dailyGold || dayOutfits != b.calendarOutfits)
        fail("the calendar paid other than its days");
    // More wins than levels is allowed, since a run may end after the payout and before the level
    // is saved.
    if (level > b.wins)
        fail("level " + std::to_string(level) + " saved after " + std::to_string(b.wins) + " wins");
    // Taking off the start and the calendar and adding back the rolls leaves what matches and
    // videos paid. Defeats and videos only raise it, so this is a lower bound and not an equality.
    if (gold - 200 - dayGold + rollGold <
        static_cast<long long>(level) * MatchPayout::of(true, level).total())
        fail("gold " + std::to_string(gold) + " too little for " + std::to_string(level) + " levels won");
}

}  // namespace

bool installLedger(const std::filesystem::path& store, std::string& error) {
    // Has to come first: the triggers are attached to kv, and openDb() does not create a file.
    KeyValueStore::open(store);  // creates the game's table
    const Db db = openDb(store, error);
    // The schema creates only what is absent, so installing again keeps the rows already logged.
    return db && exec(db.get(), kLedgerSchema, error);
}

bool markRestart(const std::filesystem::path& store, std::string& error) {
    const Db db = openDb(store, error);
    // The row has no value and is not flagged as erased; run() tests for the empty key first, or
    // it would take the marker for an erase.
    return db && exec(db.get(), "INSERT INTO ledger(key) VALUES('')", error);
}

std::optional<SaveFile> readSave(const std::filesystem::path& store, std::string& error) {
    const Db db = openDb(store, error);
    if (!db) return std::nullopt;
    SaveFile save;
    // The queries run in turn and stop at the first failure, so error holds that one's reason and
    // no half-read save is returned.
    const bool read =
        query(
            db.get(), "PRAGMA integrity_check",
            [&](sqlite3_stmt* row) {
                // The check may return several rows of problems; the first is kept as the verdict.
                if (save.integrity.empty()) save.integrity = text(row, 0);
            },
            error) &&
        query(
            db.get(), "SELECT key, int_value, text_value FROM kv",
            [&](sqlite3_stmt* row) {
                // A row with neither an int nor a text is left out of the values.
                if (auto v = value(row, 1)) save.values.emplace(text(row, 0), std::move(*v));
            },
            error) &&
        query(
            db.get(), "SELECT key, int_value, text_value, erased FROM ledger ORDER BY seq",
            [&](sqlite3_stmt* row) {
                // An erased row carries no value, which is how run() tells it from a write.
                LedgerRow r{text(row, 0), sqlite3_column_int(row, 3) ? std::nullopt : value(row, 1)};
                save.ledger.push_back(std::move(r));
            },
            error);
    if (!read) return std::nullopt;
    return save;
}

Audit audit(const SaveFile& save) {
    // A new object for each call, so no state passes from one audit to the next.
    return LedgerAudit().run(save);
}

}  // namespace dd::test
