// The audit of a save's ledger on written-out histories: it passes the writes the game makes and
// names each fault a crash or a bug could leave behind.
#include "robustness/save_ledger.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "config/static_var.h"

namespace dd::test {
namespace {

// The integer and text overloads let a history be written with bare literals. A plain 0 still
// lands here, because int to long long is a standard conversion and beats building a std::string.
LedgerRow put(std::string key, long long value) {
    return {std::move(key), StoredValue(value)};
}
LedgerRow put(std::string key, std::string value) {
    return {std::move(key), StoredValue(std::move(value))};
}
// A row with an empty key marks the start of a new run and is not a write. An erased key also has
// no value but keeps its name, as in {"Gold", std::nullopt}, so the key is what tells the two
// apart.
LedgerRow restart() {
    return {"", std::nullopt};
}

std::string doneTutorial() {
    // Entry 0 is written without a comma, so the loop starts at 1 and each later entry brings its
    // own. With five entries and a last step of 2, the record would read 1,1,1,0,0.
    std::string record = "1";
    for (int i = 1; i < StaticVar::tutorialEntries; ++i)
        record += i <= StaticVar::maxTutorialStep ? ",1" : ",0";
    return record;
}

// A first start, its tutorial already through, then eight levels won: gold 1000, level 8 and the
// gift meter at 96. The base of every history below.
std::vector<LedgerRow> eightLevelsIn() {
    // The leading restart counts as a run of its own, so a history that adds two more restarts has
    // three in the books.
    std::vector<LedgerRow> rows{restart(),
                                put("VersionDate", std::string(StaticVar::versionDate)),
                                put("Gold", 200),
                                put("LevelCampaign", 0),
                                put("Sound", 0),
                                put("Music", 0),
                                put("Vibration", 0),
                                put("Turtorial", StaticVar::turtorialKey),
                                put("CharacterSkinChoose", "Normal"),
                                put("CharacterSkinUnlock", "Normal"),
                                put("AnalyticsData", ""),
                                put("DateEarnDaily", ""),
                                put("CountEarnDaily", -1),
                                put("OpenGameCount", 1),
                                put("Turtorial", doneTutorial()),
                                put("IsDoneTurtorial", 0)};
    // Each win adds 12 to the meter and 100 to the starting gold of 200, so level 8 ends on 12 * 8
    // = 96 and 200 + 800 = 1000. The later histories are written from these figures and must
    // change with them.
    for (int level = 1; level <= 8; ++level) {
        // The rows of a win go meter, gold, level. The level comes last because the audit faults a
        // level saved before a win has been paid in the same run.
        rows.push_back(put("ProcessGiftAccumulation", 12 * level));
        rows.push_back(put("Gold", 200 + 100 * level));
        rows.push_back(put("LevelCampaign", level));
    }
    return rows;
}

// The save as the game would leave it after these writes: its table replays the ledger.
SaveFile saveAfter(std::vector<LedgerRow> rows) {
    // The rows are moved into the save, so the loop below has to read save.ledger and not the
    // parameter.
    SaveFile save{.integrity = "ok", .ledger = std::move(rows)};
    for (const LedgerRow& r : save.ledger) {
        // A restart changes no stored value. Without this skip it would reach the erase below with
        // an empty key.
        if (r.key.empty()) continue;
        if (r.value)
            save.values[r.key] = *r.value;
        else
            save.values.erase(r.key);
    }
    return save;
}

// Puts one violation on each line, so an empty result means the audit found nothing, and a test
// can search the text for a fragment without knowing which violation holds it.
std::string joined(const Audit& audit) {
    std::string all;
    for (const std::string& v : audit.violations) all += v + "\n";
    return all;
}

// The final gold can be checked against the books: 200 at the start + 1130 from matches + 200
// tripled + 150 from the shop + 700 from the calendar - 300 for the roll = 2080, the last Gold
// row.
TEST(SaveLedgerAudit, ASaveThatWasPlayedPassesWithItsBooks) {
    std::vector<LedgerRow> rows = eightLevelsIn();
    // The play goes on from gold 1000 and a meter at 96. Its first win writes 100, not 96 + 12 =
    // 108, since the meter stops when full.
    const std::vector<LedgerRow> play{
        // A win fills the meter; its triple video, a meter video at full, and the gift claimed by video.
        put("ProcessGiftAccumulation", 100), put("Gold", 1100), put("AnalyticsData", R"({"RewardDone":1})"),
        put("Gold", 1300), put("AnalyticsData", R"({"RewardDone":2})"), put("ProcessGiftAccumulation", 100),
        put("AnalyticsData", R"({"RewardDone":3})"), put("ProcessGiftAccumulation", 0),
        put("CharacterSkinUnlock", "Normal,SkinRank1_1"), put("CharacterSkinChoose", "SkinRank1_1"),
        put("LevelCampaign", 9),
        // A roll, then the calendar's first day.
        put("Gold", 1000), put("CharacterSkinUnlock", "Normal,SkinRank1_1,SkinRank1_2"),
        put("CharacterSkinChoose", "SkinRank1_2"), put("CountRollSkin", 1),
        put("DateEarnDaily", "17:06:2021"), put("CountEarnDaily", 0), put("Gold", 1200),
        // Killed on the win panel: the next run replays the level. A damage video, then a defeat.
        put("ProcessGiftAccumulation", 10), put("Gold", 1300), restart(), put("OpenGameCount", 2),
        put("AnalyticsData", R"({"RewardDone":4})"), put("Gold", 1330), put("ProcessGiftAccumulation", 20),
        put("Gold", 1430), put("LevelCampaign", 10),
        // The shop's video; the calendar's second day on a later date.
        put("AnalyticsData", R"({"RewardDone":5})"), put("Gold", 1580), restart(), put("OpenGameCount", 3),
        put("DateEarnDaily", "18:06:2021"), put("CountEarnDaily", 1), put("Gold", 2080)};
    rows.insert(rows.end(), play.begin(), play.end());

    // The variable hides the function of the same name from its own initializer onwards, so the
    // call needs the test:: qualifier.
    const Audit audit = test::audit(saveAfter(rows));
    EXPECT_EQ(joined(audit), "");
    // Eight wins come from the base and three from the play, including the one whose run was
    // killed before its level was saved.
    EXPECT_EQ(audit.books.wins, 11);
    EXPECT_EQ(audit.books.losses, 1);
    // Eleven wins at 100 and one defeat at 30, the step from 1300 to 1330.
    EXPECT_EQ(audit.books.matchGold, 1130);
    EXPECT_EQ(audit.books.tripleGold, 200);
    EXPECT_EQ(audit.books.shopVideos, 1);
    // The first day pays 200 (1000 to 1200) and the second 500 (1580 to 2080).
    EXPECT_EQ(audit.books.dailyGold, 700);
    EXPECT_EQ(audit.books.rolls, 1);
    EXPECT_EQ(audit.books.rollGold, 300);
    EXPECT_EQ(audit.books.gifts, 1);
    // One fewer than the wins: the killed run paid its win but wrote no LevelCampaign, and the
    // replay then saved level 10.
    EXPECT_EQ(audit.books.levelsSaved, 10);
    EXPECT_EQ(audit.books.restarts, 3);
}

// Each case adds a short faulty tail to the same sound base, so the fault comes from the tail.
// Where the last step of a sequence is missing, the tail ends in restart(), which shows that the
// run ended before the step was written.
TEST(SaveLedgerAudit, NamesWhatACrashOrABugLeavesBehind) {
    // A ninth win, paid but with its level not yet saved. Cases that start with it go on from gold
    // 1100, so a correct roll leaves 1100 - 300 = 800, and the wrongly priced one leaves 900.
    const LedgerRow win[] = {put("ProcessGiftAccumulation", 100), put("Gold", 1100)};
    struct Case {
        const char* name;
        std::vector<LedgerRow> after;  // eight levels in
        // A fragment of the expected violation, not its whole text. Rewording the audit's messages
        // means changing these too.
        const char* named;
    };
    const Case cases[] = {
        {"gold below nothing", {put("Gold", -100)}, "gold went negative"},
        {"a roll paid, the crash before its outfit",
         {win[0], win[1], put("Gold", 800), restart()},
         "the roll committed without its CharacterSkinUnlock"},
        {"a roll's outfit without its count",
         {win[0], win[1], put("Gold", 800), put("CharacterSkinUnlock", "Normal,SkinRank1_1"),
          put("CharacterSkinChoose", "SkinRank1_1"), restart()},
         "without its CountRollSkin"},
        {"a roll priced wrong",
         {win[0], win[1], put("Gold", 900), put("CharacterSkinUnlock", "Normal,SkinRank1_1"),
          put("CharacterSkinChoose", "SkinRank1_1"), put("CountRollSkin", 1)},
         "for a roll priced 300"},
        {"a level saved without a win", {put("LevelCampaign", 9)}, "saved without a win"},
        {"a level saved for the last run's win",
         {win[0], win[1], restart(), put("OpenGameCount", 2), put("LevelCampaign", 9)},
         "saved without a win paid in this run"},
        {"a calendar day twice on one date",
         {put("DateEarnDaily", "17:06:2021"), put("CountEarnDaily", 0), put("Gold", 1200),
          put("DateEarnDaily", "17:06:2021"), put("CountEarnDaily", 1), put("Gold", 1700)},
         "a calendar claim on \"17:06:2021\" after one on \"17:06:2021\""},
        {"a calendar day claimed again",
         {put("DateEarnDaily", "17:06:2021"), put("CountEarnDaily", 0), put("Gold", 1200),
          put("DateEarnDaily", "18:06:2021"), put("CountEarnDaily", 0)},
         "calendar day 0 -> 0"},
        {"a calendar day without its gold",
         {put("DateEarnDaily", "17:06:2021"), put("CountEarnDaily", 0), restart()},
         "calendar day 0 committed without its Gold"},
        {"a triple paid twice",
         {win[0], win[1], put("AnalyticsData", R"({"RewardDone":1})"), put("Gold", 1300),
          put("AnalyticsData", R"({"RewardDone":2})"), put("Gold", 1500)},
         "gold 1300 -> 1500 with no cause"},
        {"a video's gold without its count",
         {win[0], win[1], put("Gold", 1300)},
         "gold 1100 -> 1300 with no cause"},
        {"an outfit from nowhere",
         {put("CharacterSkinUnlock", "Normal,SkinRank5_2")},
         "granted with no roll, gift or calendar day"},
        {"the gift granted on a decline",
         {win[0], win[1], put("ProcessGiftAccumulation", 0), put("CharacterSkinUnlock", "Normal,SkinRank1_1"),
          put("CharacterSkinChoose", "SkinRank1_1")},
         "granted with no roll, gift or calendar day"},
        {"the gift worn before it is owned",
         {win[0], win[1], put("AnalyticsData", R"({"RewardDone":1})"), put("ProcessGiftAccumulation", 0),
          put("CharacterSkinChoose", "SkinRank1_1"), put("CharacterSkinUnlock", "Normal,SkinRank1_1")},
         "the gift interrupted: CharacterSkinUnlock expected, \"CharacterSkinChoose\" written"},
        {"the gift dresses another outfit",
         {win[0], win[1], put("AnalyticsData", R"({"RewardDone":1})"), put("ProcessGiftAccumulation", 0),
          put("CharacterSkinUnlock", "Normal,SkinRank1_1"), put("CharacterSkinChoose", "Normal")},
         "the gift dresses \"Normal\", not its outfit \"SkinRank1_1\""},
        {"the gift meter emptied before it was full",
         {put("ProcessGiftAccumulation", 0)},
         "the gift meter emptied at 96"},
        {"a worn outfit not owned",
         {put("CharacterSkinChoose", "SkinRank5_2")},
         "an outfit not owned is worn"},
        {"a finished player's save erased",
         {restart(), {"Gold", std::nullopt}},
         "a finished player's save loses \"Gold\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so one tail never leaks into the next.
        std::vector<LedgerRow> rows = eightLevelsIn();
        rows.insert(rows.end(), c.after.begin(), c.after.end());
        const std::string found = joined(audit(saveAfter(rows)));
        // The fragment has to appear somewhere in the findings. Further violations from the same
        // tail do not fail the case.
        EXPECT_NE(found.find(c.named), std::string::npos) << found;
        // Printed on success as well, so the log shows the full findings of each case, including
        // those the fragment does not cover.
        std::cerr << c.name << ":\n" << found;
    }
}

// The calendar's fourth day grants its outfit even when a roll already gave it; the next start drops
// the repeat before it counts its opening, and the books still account for every outfit.
TEST(SaveLedgerAudit, ARepeatedOutfitIsDroppedOnlyByTheNextStart) {
    const std::string rolled = "Normal,SkinRank2_3";
    std::vector<LedgerRow> rows = eightLevelsIn();
    // Gold runs 1000 - 300 = 700 for the roll, then +200, +500 and +600 for three days, up to
    // 2000. The fourth day writes no Gold, and its outfit is appended to a list that already has
    // it.
    const std::vector<LedgerRow> days{put("Gold", 700),
                                      put("CharacterSkinUnlock", rolled),
                                      put("CharacterSkinChoose", "SkinRank2_3"),
                                      put("CountRollSkin", 1),
                                      put("DateEarnDaily", "17:06:2021"),
                                      put("CountEarnDaily", 0),
                                      put("Gold", 900),
                                      put("DateEarnDaily", "18:06:2021"),
                                      put("CountEarnDaily", 1),
                                      put("Gold", 1400),
                                      put("DateEarnDaily", "19:06:2021"),
                                      put("CountEarnDaily", 2),
                                      put("Gold", 2000),
                                      put("DateEarnDaily", "20:06:2021"),
                                      put("CountEarnDaily", 3),
                                      put("CharacterSkinUnlock", rolled + ",SkinRank2_3"),
                                      put("CharacterSkinChoose", "SkinRank2_3")};
    rows.insert(rows.end(), days.begin(), days.end());

    std::vector<LedgerRow> atStart = rows;
    // The shortened list must stand between the restart and the OpenGameCount row, the one place
    // where the audit accepts an outfit list that gets shorter.
    atStart.insert(atStart.end(), {restart(), put("CharacterSkinUnlock", rolled), put("OpenGameCount", 2)});
    const Audit kept = audit(saveAfter(atStart));
    EXPECT_EQ(joined(kept), "");
    EXPECT_EQ(kept.books.repeatsDropped, 1);

    // The same shortened list with no restart before it. In the middle of a run the list may only
    // grow by one outfit, so the audit must object.
    std::vector<LedgerRow> inPlay = rows;
    inPlay.push_back(put("CharacterSkinUnlock", rolled));
    EXPECT_NE(joined(audit(saveAfter(inPlay))).find("is not one outfit appended"), std::string::npos);
}

// The save itself, against its ledger: a write the ledger lacks, and a file SQLite finds damaged.
TEST(SaveLedgerAudit, ComparesTheSaveWithItsLedger) {
    // Starts from a save that agrees with its ledger. The edits below touch the table and the
    // integrity text but not the ledger, so the two sides differ just where the test makes them.
    SaveFile save = saveAfter(eightLevelsIn());
    save.values["Gold"] = StoredValue(5000LL);
    // The base history never writes this key, so the ledger's side of the comparison is reported
    // as (absent) and not as a number.
    save.values["CountRollSkin"] = StoredValue(2LL);
    save.integrity = "row 3 missing from index sqlite_autoindex_kv_1";
    const std::string found = joined(audit(save));
    EXPECT_NE(found.find("\"Gold\" holds 5000 but the ledger says 1000"), std::string::npos) << found;
    EXPECT_NE(found.find("\"CountRollSkin\" holds 2 but the ledger says (absent)"), std::string::npos)
        << found;
    EXPECT_NE(found.find("integrity check: row 3 missing"), std::string::npos) << found;
}

}  // namespace
}  // namespace dd::test
