#include "config/save_game.h"

#include <gtest/gtest.h>

#include <climits>

#include "config/level_carrier.h"
#include "config/static_var.h"
#include "platform/core/log.h"
#include "platform/headless/test_world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui.h"

namespace dd {
namespace {

using headless::TestWorld;

// Builds a comma-separated record of flags, "1" for entries 0 to doneThrough and "0" for the rest,
// so 3 begins "1,1,1,1,0" and -1 gives all zeros. Each entry takes one character and a comma,
// which puts entry i at character 2 * i. The replace calls in the tests rely on these offsets.
std::string tutorialRecord(int doneThrough) {
    std::string record;
    for (int i = 0; i < StaticVar::tutorialEntries; ++i)
        record += std::string(i ? "," : "") + (i <= doneThrough ? "1" : "0");
    return record;
}

class SaveGameTest : public ::testing::Test {
protected:
    KeyValueStore& store() { return tw_.world().store(); }
    // Start-up has finished when this returns, without a frame being stepped. Keys that it should
    // find must be stored before the call.
    SaveGame& start() { return tw_.world().createObject("SaveGame").addComponent<SaveGame>(); }
    TestWorld tw_;
};

TEST_F(SaveGameTest, FirstRunWritesTheDefaultsAndNothingElse) {
    SaveGame& save = start();
    EXPECT_EQ(save.key.size(), 16u);
    EXPECT_EQ(save.key.front(), "Gold");
    EXPECT_EQ(store().getString("VersionDate"), "17062021");
    EXPECT_EQ(store().getInt("Gold"), 200);
    for (const char* k : {"LevelCampaign", "Sound", "Music", "Vibration"}) {
        // Presence is checked apart from the value, so that a 0 read for an absent key cannot pass
        // for a written default.
        EXPECT_TRUE(store().hasKey(k)) << k;
        EXPECT_EQ(store().getInt(k), 0) << k;
    }
    EXPECT_EQ(store().getString("Turtorial"), StaticVar::turtorialKey);
    EXPECT_EQ(store().getString("CharacterSkinChoose"), "Normal");
    EXPECT_EQ(store().getString("CharacterSkinUnlock"), "Normal");
    EXPECT_EQ(store().getString("AnalyticsData"), "");
    EXPECT_EQ(store().getString("DateEarnDaily"), "");
    EXPECT_EQ(store().getInt("CountEarnDaily"), -1);
    for (const char* k : {"IsDoneTurtorial", "CountRollSkin", "ProcessGiftAccumulation", "OpenGameCount",
                          "ProcessKeyGift", "IsRateGame"})
        EXPECT_FALSE(store().hasKey(k)) << k;
    // The key is absent, yet the answer is 0 and not 7: the int argument is no fallback value. The
    // form without it reports a missing key as an empty result.
    EXPECT_EQ(save.getKey("CountRollSkin", 7), 0);
    EXPECT_FALSE(save.getKey("CountRollSkin"));

    // Defaults fill gaps only, and survive a restart.
    store().setInt("Gold", 35);
    // Gold now differs from its default and Music is gone, so a single defaultKey call has both a
    // value to keep and a gap to fill.
    store().deleteKey("Music");
    save.defaultKey();
    tw_.reopenStore();
    EXPECT_EQ(store().getInt("Gold"), 35);
    EXPECT_TRUE(store().hasKey("Music"));
    EXPECT_EQ(store().getString("VersionDate"), "17062021");
}

TEST_F(SaveGameTest, GoldChangesRefuseToGoNegative) {
    SaveGame& save = start();
    // Each row starts again from 200 gold. A change of -250 would leave -50, so it is refused and
    // the balance stays, while -200 lands exactly on 0 and is accepted.
    const struct {
        int change;
        bool accepted;
        int after;
    } cases[] = {{-250, false, 200}, {-200, true, 0}, {0, true, 200}, {-1, true, 199}, {75, true, 275}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        save.setKey(200, "Gold");
        EXPECT_EQ(save.changeGold(c.change), c.accepted);
        EXPECT_EQ(save.getKey("Gold", 0), c.after);
    }
    // Adding 10 to INT_MAX - 1 does not fit in an int: the balance stops at INT_MAX and the change
    // still counts as accepted.
    save.setKey(INT_MAX - 1, "Gold");
    EXPECT_TRUE(save.changeGold(10));
    EXPECT_EQ(save.getKey("Gold", 0), INT_MAX);
    save.setKey(0, "Gold");
    // The largest possible loss from an empty balance is refused, and the 0 must still be there
    // after the reopen.
    EXPECT_FALSE(save.changeGold(INT_MIN));

    tw_.reopenStore();
    EXPECT_EQ(store().getInt("Gold"), 0);
}

TEST_F(SaveGameTest, GoldCheckIgnoresTheSignOfThePrice) {
    SaveGame& save = start();
    save.setKey(300, "Gold");
    // The size of the price is compared with the balance, so at 300 gold both 300 and -300 are
    // affordable, and both 301 and -301 are not.
    EXPECT_TRUE(save.checkGold(300));
    EXPECT_TRUE(save.checkGold(-300));
    EXPECT_FALSE(save.checkGold(301));
    EXPECT_FALSE(save.checkGold(-301));
    // The size of INT_MIN, 2147483648, does not fit in an int. It has to count as more than the
    // balance and not overflow when the sign is dropped.
    EXPECT_FALSE(save.checkGold(INT_MIN));
    // Without the key the balance counts as 0, which covers a price of 0 but not 1.
    save.deleteKey("Gold");
    EXPECT_TRUE(save.checkGold(0));
    EXPECT_FALSE(save.checkGold(1));
}

TEST_F(SaveGameTest, HalfFinishedTutorialStartsTheSaveOver) {
    std::string halfDone = tutorialRecord(3);  // entries 0..3 done, 4 not
    std::string allDone = tutorialRecord(11);
    std::string allDoneAndMore = tutorialRecord(11);
    // Entry 12 starts at character 24, and five characters span three flags with the two commas
    // between them.
    allDoneAndMore.replace(24, 5, "1,0,1");  // entries 12..14 hold anything
    std::string spaced = allDone;
    // Spaces around a flag must not make a finished record look unfinished.
    spaced.replace(0, 1, " 1 ");
    std::string notBegun = tutorialRecord(-1);
    notBegun.replace(2, 1, "1");  // entry 0 not done: nothing begun, whatever follows
    // The result column is what checkTutorial returns for a save that was kept; after a wipe false
    // is expected, since the default record is all zeros. "1,1,1" is wiped although each flag in
    // it is 1, because it ends before entry 11.
    const struct {
        const char* what;
        std::string record;
        bool wiped;
        bool result;
    } cases[] = {{"half done", halfDone, true, false},
                 {"all done", allDone, false, true},
                 {"done, later entries set", allDoneAndMore, false, true},
                 {"entries trimmed", spaced, false, true},
                 {"not begun", notBegun, false, false},
                 {"cut short", "1,1,1", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld tw;
        KeyValueStore& kv = tw.world().store();
        kv.setString("Turtorial", c.record);
        kv.setInt("Gold", 999);
        kv.setString("CharacterSkinUnlock", "Normal,SkinRank1_1");
        kv.setString("CharacterSkinChoose", "SkinRank1_1");
        kv.setInt("CountRollSkin", 3);
        // Writes the seeded save out first, so the reopened store shows what start-up changed on
        // top of it.
        kv.flush();

        SaveGame& save = tw.world().createObject("SaveGame").addComponent<SaveGame>();
        tw.reopenStore();  // what a crash right after start-up would leave
        KeyValueStore& after = tw.world().store();
        EXPECT_EQ(after.getInt("Gold"), c.wiped ? 200 : 999);
        EXPECT_EQ(after.getString("CharacterSkinUnlock"), c.wiped ? "Normal" : "Normal,SkinRank1_1");
        EXPECT_EQ(after.getString("CharacterSkinChoose"), c.wiped ? "Normal" : "SkinRank1_1");
        // This key has no default, so its absence shows that a wipe clears the store and does not
        // merely overwrite the default keys.
        EXPECT_EQ(after.hasKey("CountRollSkin"), !c.wiped);
        EXPECT_EQ(after.getString("Turtorial"), c.wiped ? StaticVar::turtorialKey : c.record);
        // No row seeds this key, so -1 appears either way: as part of a fresh save, or as a gap
        // filled in a kept one.
        EXPECT_EQ(after.getInt("CountEarnDaily"), -1);
        EXPECT_EQ(save.checkTutorial(), c.wiped ? false : c.result);
    }
}

// A player past the first levels keeps their progress: the tutorial goes on at a step the menu can
// finish. Inside the first level (or just after it) the save starts over, as ever.
TEST(SaveGameTutorial, AHalfFinishedTutorialIsResumedPastTheFirstLevels) {
    const struct {
        int level;
        int doneThrough;  // steps 0..doneThrough done
        bool wiped;
        int current;  // the step the record leaves current
    } cases[] = {
        {0, 0, true, 0},   {0, 1, true, 0},   {0, 2, true, 0},   {0, 3, true, 0},    {1, 5, true, 0},
        {2, 5, false, 6},  {5, 5, false, 6},  {5, 1, false, 2},  {5, 6, false, 6},  // the shop's hint again
        {5, 7, false, 10}, {5, 8, false, 10}, {5, 9, false, 10}, {5, 10, false, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", done through " + std::to_string(c.doneThrough));
        TestWorld tw;
        KeyValueStore& kv = tw.world().store();
        kv.setString("Turtorial", tutorialRecord(c.doneThrough));
        kv.setInt("LevelCampaign", c.level);
        kv.setInt("Gold", 700);
        kv.setString("CharacterSkinUnlock", "Normal,SkinRank1_1");
        kv.setString("CharacterSkinChoose", "SkinRank1_1");
        kv.flush();

        testing::internal::CaptureStderr();
        tw.world().createObject("SaveGame").addComponent<SaveGame>();
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_NE(logged.find(c.wiped ? "starting the save over"
                                      : "resuming it at step " + std::to_string(c.current)),
                  std::string::npos)
            << logged;
        tw.reopenStore();
        KeyValueStore& after = tw.world().store();
        EXPECT_EQ(after.getInt("Gold"), c.wiped ? 200 : 700);
        EXPECT_EQ(after.getInt("LevelCampaign"), c.wiped ? 0 : c.level);
        EXPECT_EQ(after.getString("CharacterSkinUnlock"), c.wiped ? "Normal" : "Normal,SkinRank1_1");
        EXPECT_EQ(after.getString("CharacterSkinChoose"), c.wiped ? "Normal" : "SkinRank1_1");
        EXPECT_EQ(after.getString("Turtorial"),
                  c.wiped ? StaticVar::turtorialKey : tutorialRecord(c.current - 1));
        EXPECT_FALSE(after.hasKey("IsDoneTurtorial"));
    }
}

// What no screen of the game writes is put right at start, each value on its own, in one commit.
TEST(SaveGameRepair, AbsurdSavedValuesAreRepairedOnLoad) {
    const struct {
        const char* what;
        int gold;
        const char* owned;
        const char* worn;
        int goldAfter;
        const char* ownedAfter;
        const char* wornAfter;
        int lines;  // log lines about repairs
    } cases[] = {
        {"sound", 350, "Normal,SkinRank1_1", "SkinRank1_1", 350, "Normal,SkinRank1_1", "SkinRank1_1", 0},
        {"unknown outfit kept", 0, "Normal,FromLater", "Normal", 0, "Normal,FromLater", "Normal", 0},
        {"negative gold", -40, "Normal", "Normal", 0, "Normal", "Normal", 1},
        {"most negative gold", INT_MIN, "Normal", "Normal", 0, "Normal", "Normal", 1},
        {"worn not owned", 10, "Normal", "SkinRank1_1", 10, "Normal", "Normal", 1},
        {"worn unknown", 10, "Normal,Ghost", "Ghost", 10, "Normal,Ghost", "Normal", 1},
        {"worn empty", 10, "Normal", "", 10, "Normal", "Normal", 1},
        {"repeats", 10, "Normal,SkinRank1_1,Normal,SkinRank1_1,SkinRank1_2", "SkinRank1_2", 10,
         "Normal,SkinRank1_1,SkinRank1_2", "SkinRank1_2", 1},
        {"stray commas", 10, ",Normal,,SkinRank1_1,", "Normal", 10, "Normal,SkinRank1_1", "Normal", 1},
        {"first outfit missing", 10, "SkinRank1_1", "SkinRank1_1", 10, "Normal,SkinRank1_1", "SkinRank1_1",
         1},
        {"nothing owned", 10, "", "SkinRank1_1", 10, "Normal", "Normal", 2},
        {"everything wrong", -1, "Ghost,Ghost", "Ghost", 0, "Normal,Ghost", "Normal", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld tw;
        KeyValueStore& kv = tw.world().store();
        kv.setInt("Gold", c.gold);
        kv.setString("CharacterSkinUnlock", c.owned);
        kv.setString("CharacterSkinChoose", c.worn);
        kv.flush();

        testing::internal::CaptureStderr();
        tw.world().createObject("SaveGame").addComponent<SaveGame>();
        const std::string logged = testing::internal::GetCapturedStderr();
        int lines = 0;
        for (std::size_t at = logged.find("SaveGame: "); at != std::string::npos;
             at = logged.find("SaveGame: ", at + 1))
            ++lines;
        EXPECT_EQ(lines, c.lines) << logged;
        tw.reopenStore();
        KeyValueStore& after = tw.world().store();
        EXPECT_EQ(after.getInt("Gold"), c.goldAfter);
        EXPECT_EQ(after.getString("CharacterSkinUnlock"), c.ownedAfter);
        EXPECT_EQ(after.getString("CharacterSkinChoose"), c.wornAfter);
    }
}

TEST_F(SaveGameTest, FinishedPlayerKeepsTheirProgressWhenTheRecordIsDamaged) {
    const std::string finished = tutorialRecord(StaticVar::maxTutorialStep);
    std::string finishedAndMore = finished;
    // The later entries differ from those of a repaired record, so the "sound" row would show it
    // if an intact record were rewritten.
    finishedAndMore.replace(24, 5, "1,0,1");
    const struct {
        const char* what;
        std::string record;
        std::string after;
    } cases[] = {{"cut short", "1,1,1", finished},
                 {"half done", tutorialRecord(3), finished},
                 {"all undone", tutorialRecord(-1), finished},
                 {"unreadable", "garbage", finished},
                 {"empty", "", finished},
                 {"sound", finishedAndMore, finishedAndMore}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld tw;
        KeyValueStore& kv = tw.world().store();
        kv.setString("Turtorial", c.record);
        // This key marks a finished player by being present; its value is 0. With it, a bad record
        // is replaced by the finished one and the rest of the save stays, where the same record
        // without it would cost the player everything.
        kv.setInt("IsDoneTurtorial", 0);
        kv.setInt("Gold", 5000);
        kv.setInt("LevelCampaign", 30);
        kv.setString("CharacterSkinUnlock", "Normal,SkinRank1_1");
        kv.flush();

        SaveGame& save = tw.world().createObject("SaveGame").addComponent<SaveGame>();
        EXPECT_TRUE(save.checkTutorial());
        tw.reopenStore();
        KeyValueStore& after = tw.world().store();
        EXPECT_EQ(after.getString("Turtorial"), c.after);
        EXPECT_TRUE(after.hasKey("IsDoneTurtorial"));
        EXPECT_EQ(after.getInt("Gold"), 5000);
        EXPECT_EQ(after.getInt("LevelCampaign"), 30);
        EXPECT_EQ(after.getString("CharacterSkinUnlock"), "Normal,SkinRank1_1");
    }
}

TEST_F(SaveGameTest, ResetWipesEverythingAndWritesTheDefaults) {
    SaveGame& save = start();
    save.setKey(5000, "Gold");
    save.setKey(0, "IsDoneTurtorial");
    save.setKey(0, "IsRateGame");
    EXPECT_TRUE(save.checkTutorialDone());
    save.reset();
    tw_.reopenStore();
    EXPECT_EQ(store().getInt("Gold"), 200);
    EXPECT_FALSE(save.checkTutorialDone());
    EXPECT_FALSE(store().hasKey("IsRateGame"));
    EXPECT_EQ(store().getString("Turtorial"), StaticVar::turtorialKey);
}

TEST_F(SaveGameTest, AnalyticsRecordIsCompactJsonOfIntegerCounters) {
    SaveGame& save = start();
    // Rows build on one another unless before is set. With isChangeValue the counter is replaced
    // (2 becomes 5), otherwise the value is added (7 + 1 gives 8). Unreadable text, an array and a
    // counter that is a string all count as nothing stored, so "x" and 4 give 4. The sum stops at
    // 9223372036854775807, the largest signed 64-bit number.
    const struct {
        const char* before;  // nullptr: leave what the previous step stored
        const char* key;
        int value;
        bool isChangeValue;
        const char* after;
    } steps[] = {
        {"", "RewardDone", 1, false, R"({"RewardDone":1})"},
        {nullptr, "RewardDone", 1, false, R"({"RewardDone":2})"},
        {nullptr, "RewardDone", 5, true, R"({"RewardDone":5})"},
        {nullptr, "Other", 3, false, R"({"RewardDone":5,"Other":3})"},
        {"{ \"RewardDone\" : 7 }", "RewardDone", 1, false, R"({"RewardDone":8})"},
        {"{oops", "RewardDone", 1, false, R"({"RewardDone":1})"},
        {"[1,2]", "RewardDone", 1, false, R"({"RewardDone":1})"},
        {R"({"RewardDone":"x"})", "RewardDone", 4, false, R"({"RewardDone":4})"},
        {R"({"RewardDone":9223372036854775807})", "RewardDone", 1, false,
         R"({"RewardDone":9223372036854775807})"},
        // Above the signed range the parser keeps it unsigned: still saturated, never wrapped negative.
        {R"({"RewardDone":12223372036854775807})", "RewardDone", 1, false,
         R"({"RewardDone":9223372036854775807})"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.after);
        if (s.before) save.setKey(s.before, "AnalyticsData");
        save.addAnalyticsData(s.key, s.value, s.isChangeValue);
        EXPECT_EQ(save.getKey("AnalyticsData"), s.after);
    }
    // A record that is missing altogether behaves like an empty one.
    save.deleteKey("AnalyticsData");
    save.addAnalyticsData("RewardDone", 1, false);
    EXPECT_EQ(save.getKey("AnalyticsData"), R"({"RewardDone":1})");
}

TEST(LevelCarrier, SetsUpTheAppAndCarriesTheStoredLevel) {
    TestWorld tw;
    tw.world().store().setInt("LevelCampaign", 12);
    // Both settings start at values the carrier has to change, so the checks below cannot pass by
    // accident.
    tw.world().time().vSync = true;
    tw.world().time().targetFrameRate = 30;
    GameObject& object = tw.world().createObject("LevelCarrier");
    LevelCarrier& carrier = object.addComponent<LevelCarrier>();
    EXPECT_EQ(carrier.level, 12);
    EXPECT_TRUE(object.persistent());
    EXPECT_EQ(tw.world().time().targetFrameRate, 60);
    EXPECT_FALSE(tw.world().time().vSync);
    EXPECT_TRUE(tw.world().time().screenNeverSleeps);

    // Read once, when first enabled: later writes are the next-level action's business.
    tw.world().store().setInt("LevelCampaign", 13);
    // Switching the object off and on enables it a second time, which must not pick up the 13.
    object.setActive(false);
    object.setActive(true);
    EXPECT_EQ(carrier.level, 12);

    // No text object exists yet, so this line is dropped; it is not kept back, as the final text
    // shows.
    carrier.setLog("nowhere to show");
    Text& log = tw.world().createObject("LogText").addComponent<Text>();
    log.text = "start";
    carrier.setLog("one");
    carrier.setLog("two");
    EXPECT_EQ(log.text, "start\none\ntwo");
}

TEST(LevelCarrier, AStoredLevelOutsideTheRangeIsLoggedAndBounded) {
    // A stored value outside the range logs one error, while maxLevel itself is inside it and logs
    // none. The next level is one higher, 12 giving 13, until maxLevel is reached.
    const struct {
        int stored;
        int level;
        int next;
        bool logged;
    } cases[] = {
        {12, 12, 13, false},
        {-4, 0, 1, true},  // a negative level plays the first
        {INT_MAX, LevelCarrier::maxLevel, LevelCarrier::maxLevel, true},
        {LevelCarrier::maxLevel, LevelCarrier::maxLevel, LevelCarrier::maxLevel, false},  // the last repeats
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TestWorld tw;
        tw.world().store().setInt("LevelCampaign", c.stored);
        // Earlier errors are in the total too, so only the difference across this start-up is
        // compared.
        const std::size_t errors = log::errorCount();
        const LevelCarrier& carrier = tw.world().createObject("LevelCarrier").addComponent<LevelCarrier>();
        EXPECT_EQ(carrier.level, c.level);
        EXPECT_EQ(carrier.nextLevel(), c.next);
        EXPECT_EQ(log::errorCount() - errors, c.logged ? 1u : 0u);
    }
}

}  // namespace
}  // namespace dd
