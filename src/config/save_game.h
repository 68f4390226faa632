#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/store/key_value_store.h"

namespace dd {

// The gold balance changed; listeners read the new balance from the save.
struct GoldChanged {};

// The one way into the saved progress: typed reads and writes over the key-value store, the first-run
// defaults, the repair of a half-finished tutorial and the gold balance.
class SaveGame : public Component {
public:
    static inline SaveGame* instance = nullptr;

    std::vector<std::string> key;  // the persisted key names, StaticVar::keySaveGame

    // Absent gives no value; the int form gives 0 (its second argument only selects the form).
    std::optional<std::string> getKey(std::string_view name) const;
    int getKey(std::string_view name, int i) const;
    // Every write is flushed at once (inside a store batch the commit waits for the batch).
    bool setKey(std::string_view str, std::string_view name);
    bool setKey(int i, std::string_view name);
    bool checkKey(std::string_view name) const;
    void deleteKey(std::string_view name);
    void save();

    // Whether the balance covers |i|, so a price may be passed with either sign.
    bool checkGold(int i) const;
    // Adds i to the balance; refuses (false, nothing changes) a spend the balance does not cover.
    bool changeGold(int i);

    bool checkTutorialDone() const;
    // True when steps 0..maxTutorialStep are all done. With the finished flag present a record that
    // says otherwise is damaged: it is written as finished again (true). Without the flag: false when
    // the tutorial has not begun; a begun but unfinished tutorial is resumed once the player is on
    // the third level or later, and otherwise wipes the whole save and writes the defaults again
    // (false).
    bool checkTutorial();
    // Writes the first-run value of every absent key, as one commit.
    void defaultKey();
    // Deletes every key and writes the defaults, as one commit.
    void reset();
    // Sets (isChangeValue) or increments one integer counter of the "AnalyticsData" record.
    void addAnalyticsData(std::string_view name, int value, bool isChangeValue);
    // Where the store kept a save it could not use, told once a run, to whoever shows it to the player.
    std::optional<std::filesystem::path> takeSetAside();
    // Whether the progress reaches the save file right now, and if not, why.
    KeyValueStore::Health health() const;

protected:
    void awake() override;
    void onDestroy() override;

private:
    KeyValueStore& store() const;
    void wipe();
    // Puts right, as one commit, saved values the game never writes: negative gold, repeats in the
    // owned outfits, a worn outfit that is unknown or not owned.
    void repair();
};

}  // namespace dd
