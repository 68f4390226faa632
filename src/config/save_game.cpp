#include "config/save_game.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "config/static_var.h"
#include "config/text_list.h"
#include "config/tutorial_record.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/core/notices.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"

namespace dd {

namespace {

// A player who has won a level past the tutorial's first has too much to lose to start over.
constexpr int kResumeFromLevel = 2;
// Where a resumed tutorial picks up. A start shows the menu with the shop closed and no roll under
// way, so the shop's steps cannot go on where they were left: at the roll (its hint is inside the
// shop) the player is sent back to the shop's hint on the menu; after the paid roll (saved with its
// price) the animation and the closing are over, so the daily reward comes next.
int resumeStep(int undone) {
    if (undone == TutorialStep::rollPaid) return TutorialStep::shopOpened;
    if (undone == TutorialStep::rollEnded || undone == TutorialStep::shopClosed)
        return TutorialStep::dailyClaimed;
    return undone;
}

long long saturatingAdd(long long a, long long b) {
    long long sum = 0;
    // A sum overflows only when both operands have the same sign, so the sign of b tells which
    // limit was passed.
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? LLONG_MAX : LLONG_MIN;
    return sum;
}

// A stored integer counter as a long long. The parser keeps integers above LLONG_MAX unsigned; read
// as signed they would wrap negative, so they count as saturated.
long long storedCounter(const Json& counter) {
    if (counter.is_number_unsigned() && counter.get<unsigned long long>() > LLONG_MAX) return LLONG_MAX;
    return counter.get<long long>();
}

}  // namespace

void SaveGame::awake() {
    if (!claimInstance(instance, this)) {
        gameObject().destroy();
        return;
    }
    key.assign(StaticVar::keySaveGame.begin(), StaticVar::keySaveGame.end());
    defaultKey();
    checkTutorial();
    repair();
}

void SaveGame::onDestroy() {
    releaseInstance(instance, this);
}

KeyValueStore& SaveGame::store() const {
    return world().store();
}

std::optional<std::string> SaveGame::getKey(std::string_view name) const {
    return store().getString(name);
}

int SaveGame::getKey(std::string_view name, int /*i*/) const {
    return store().getInt(name);
}

bool SaveGame::setKey(std::string_view str, std::string_view name) {
    store().setString(name, str);
    store().flush();
    return true;
}

bool SaveGame::setKey(int i, std::string_view name) {
    store().setInt(name, i);
    store().flush();
    return true;
}

bool SaveGame::checkKey(std::string_view name) const {
    return store().hasKey(name);
}

void SaveGame::deleteKey(std::string_view name) {
    store().deleteKey(name);
    store().flush();
}

void SaveGame::save() {
    store().flush();
}

bool SaveGame::checkGold(int i) const {
    // Widened before the magnitude is taken, because INT_MIN has no positive counterpart in int.
    return static_cast<long long>(getKey("Gold", 0)) >= std::llabs(static_cast<long long>(i));
}

bool SaveGame::changeGold(int i) {
    const long long gold = getKey("Gold", 0);
    // Only a spend can be refused: with 200 gold, -200 leaves 0 while -201 changes nothing.
    if (i < 0 && gold < -static_cast<long long>(i)) return false;
    // No upper bound in the rules, but the stored value is an int: saturate rather than wrap.
    setKey(static_cast<int>(std::clamp<long long>(gold + i, INT_MIN, INT_MAX)), "Gold");
    // Published after the write, so a listener that reads the save gets the new balance.
    world().system<Notices>().publish(GoldChanged{});
    return true;
}

bool SaveGame::checkTutorialDone() const {
    return checkKey("IsDoneTurtorial");
}

bool SaveGame::checkTutorial() {
    TutorialRecord record = TutorialRecord::parse(getKey("Turtorial").value_or(""));
    const int undone = record.firstUndoneStep();
    if (undone > StaticVar::maxTutorialStep) return true;
    // The flag is written only after the last step, so a record that disagrees with it was damaged
    // later; starting a finished player over would cost them everything.
    if (checkTutorialDone()) {
        log::warn("SaveGame: the tutorial is finished but its record has step " + std::to_string(undone) +
                  " undone; marking every step done again");
        setKey(TutorialRecord::finished().text(), "Turtorial");
        return true;
    }
    if (!record.done(TutorialStep::pressPlay)) return false;  // not begun
    if (const int level = getKey("LevelCampaign", 0); level >= kResumeFromLevel) {
        const int resumed = resumeStep(undone);
        log::info("SaveGame: tutorial left at step " + std::to_string(undone) + " on level index " +
                  std::to_string(level) + "; resuming it at step " + std::to_string(resumed));
        if (resumed != undone) {
            record.mark(std::min(undone, resumed), std::max(undone, resumed), resumed > undone);
            setKey(record.text(), "Turtorial");
        }
        return false;
    }
    log::info("SaveGame: tutorial left at step " + std::to_string(undone) + "; starting the save over");
    auto batch = store().batch();
    wipe();
    defaultKey();
    return false;
}

// Values no screen of the game writes, put right at start before anything reads them. Ids of the
// owned list that the outfit table lacks are kept: every reader looks up the table's ids in the list,
// so they do no harm, and a save from a later build may know them.
void SaveGame::repair() {
    auto batch = store().batch();
    if (const int gold = getKey("Gold", 0); gold < 0) {
        log::warn("SaveGame: gold " + std::to_string(gold) + " is below 0; setting it to 0");
        setKey(0, "Gold");
    }

    const std::string_view first = StaticVar::SkinId[0];
    const std::string ownedText = getKey("CharacterSkinUnlock").value_or("");
    std::vector<std::string_view> owned;
    for (std::string_view id : splitList(ownedText))
        if (!id.empty() && std::find(owned.begin(), owned.end(), id) == owned.end()) owned.push_back(id);
    // Every player starts with the first outfit, so it is the first one obtained.
    if (std::find(owned.begin(), owned.end(), first) == owned.end()) owned.insert(owned.begin(), first);
    std::string repaired;
    for (std::string_view id : owned) repaired.append(repaired.empty() ? "" : ",").append(id);
    if (repaired != ownedText) {
        log::warn("SaveGame: owned outfits \"" + ownedText + "\" repaired to \"" + repaired + "\"");
        setKey(repaired, "CharacterSkinUnlock");
    }

    const std::string worn = getKey("CharacterSkinChoose").value_or("");
    const bool known =
        std::find(StaticVar::SkinId.begin(), StaticVar::SkinId.end(), worn) != StaticVar::SkinId.end();
    if (!known || std::find(owned.begin(), owned.end(), worn) == owned.end()) {
        log::warn("SaveGame: worn outfit \"" + worn + "\" is " + (known ? "not owned" : "unknown") +
                  "; wearing \"" + std::string(first) + "\"");
        setKey(first, "CharacterSkinChoose");
    }
}

void SaveGame::defaultKey() {
    auto batch = store().batch();
    const auto text = [&](std::string_view name, std::string_view value) {
        // The check keeps values already saved, which is what lets defaultKey run at every start.
        if (!checkKey(name)) setKey(value, name);
    };
    const auto number = [&](std::string_view name, int value) {
        if (!checkKey(name)) setKey(value, name);
    };
    text("VersionDate", StaticVar::versionDate);
    number("Gold", 200);
    number("LevelCampaign", 0);
    number("Sound", 0);
    number("Music", 0);
    number("Vibration", 0);
    text("Turtorial", StaticVar::turtorialKey);
    text("CharacterSkinChoose", StaticVar::SkinId[0]);
    text("CharacterSkinUnlock", StaticVar::SkinId[0]);
    text("AnalyticsData", "");
    text("DateEarnDaily", "");
    number("CountEarnDaily", -1);
    save();
}

// Leaves the store without defaults, so both callers run defaultKey right after it, within the
// same batch.
void SaveGame::wipe() {
    store().deleteAll();
    save();
}

void SaveGame::reset() {
    auto batch = store().batch();
    wipe();
    defaultKey();
}

// Reads the whole record, changes one member and writes everything back. A counter not yet in the
// record is created with the given value in either mode.
void SaveGame::addAnalyticsData(std::string_view name, int value, bool isChangeValue) {
    const std::string text = getKey("AnalyticsData").value_or("");
    const std::string member(name);
    Json record = Json::object();
    if (!text.empty()) {
        std::string fault;
        auto parsed = parseJson(text, fault);
        if (parsed && parsed->is_object()) {
            record = std::move(*parsed);
        } else {
            // The record is write-only bookkeeping: an unreadable one is replaced rather than kept.
            log::error("SaveGame: unreadable AnalyticsData record (" + (parsed ? "not an object" : fault) +
                       "); starting a new one");
        }
    }
    auto it = record.find(member);
    if (it == record.end() || isChangeValue) {
        record[member] = value;
    } else if (it->is_number_integer()) {
        record[member] = saturatingAdd(storedCounter(*it), value);
    } else {
        log::error("SaveGame: AnalyticsData counter \"" + member + "\" is not an integer; restarting it");
        record[member] = value;
    }
    // Invalid UTF-8 in a name or a stored text is replaced, because the default handler would
    // throw here.
    setKey(record.dump(-1, ' ', false, Json::error_handler_t::replace), "AnalyticsData");
}

KeyValueStore::Health SaveGame::health() const {
    return store().health();
}

std::optional<std::filesystem::path> SaveGame::takeSetAside() {
    return store().takeSetAside();
}

}  // namespace dd
