#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace dd::test {

// A stored value as SQLite holds it: an int or a text.
using StoredValue = std::variant<long long, std::string>;

// One write the game committed to its save, in commit order. An empty key marks a restart of the
// game (written by the test between two runs); a row without a value is an erased key.
struct LedgerRow {
    std::string key;
    std::optional<StoredValue> value;
};

// What a save file holds after the game ended, however it ended.
struct SaveFile {
    std::string integrity;  // the verdict of SQLite's integrity check, "ok" when sound
    std::map<std::string, StoredValue, std::less<>> values;
    std::vector<LedgerRow> ledger;
};

// Makes a save file (the game's own store, empty, if there is none) with a ledger: a table that
// triggers fill with every insert, update and delete of the game's key-value table, inside the game's
// own transactions. So it is exactly as durable as the save: it holds every committed write and
// nothing a crash rolled back. False with a reason on failure.
bool installLedger(const std::filesystem::path& store, std::string& error);
// Marks in the ledger that the game starts again.
bool markRestart(const std::filesystem::path& store, std::string& error);
// The integrity verdict, the key-value table and the ledger; none (with a reason) when the file
// cannot be opened or read at all.
std::optional<SaveFile> readSave(const std::filesystem::path& store, std::string& error);

// What the ledger says the save was paid and granted since its last fresh start.
struct Books {
    int wins = 0;        // win payouts
    int losses = 0;      // defeat payouts
    int matchGold = 0;   // what they paid
    int tripleGold = 0;  // the triple-reward videos' extra gold
    int shopVideos = 0;  // the shop's gold videos
    int dailyGold = 0;   // calendar gold
    int rolls = 0;
    int rollGold = 0;  // paid for them
    int gifts = 0;     // outfits from the gift meter
    int calendarOutfits = 0;
    int repeatsDropped = 0;  // repeated outfits a start took out of the owned list
    int levelsSaved = 0;
    int restarts = 0;
};

struct Audit {
    std::vector<std::string> violations;
    Books books;
};

// Walks the ledger write by write, checking that each has its cause and its price (a gold change is a
// match payout, a video's reward, a calendar day or a roll of the right amount; an outfit comes from a
// roll, the gift or a calendar day; a level is saved only after a win of the same run; a calendar day
// once per date and in order; an action's writes all committed or none), then checks the save
// against the ledger and the invariants the stored counters allow on their own.
Audit audit(const SaveFile& save);

}  // namespace dd::test
