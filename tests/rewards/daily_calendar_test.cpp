/*
 * Checks the seven-day reward calendar: when it is offered, which day can be claimed, what a claim
 * pays and what it stores. The calendar works on two saved values, the index of the last claimed
 * day and the date of that claim, and compares the date with the web clock's. The tests set both
 * sides by hand, ask the calendar, then read the save and the gold back. The last test makes the
 * disk refuse writes during a claim and compares the file's rows before and after.
 */
#include "rewards/daily_calendar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "platform/resources/settings.h"
#include "platform/store/key_value_store.h"
#include "rewards/saved_progress.h"
#include "services/real_time.h"
#include "support/refused_write.h"

namespace dd {
namespace {

// The extreme integers serve as damaged day counts, where adding one to the raw maximum would
// overflow.
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();
// At position 10 the calendar is offered although the tutorial is unfinished; at position 3 it is
// offered only once the tutorial is done.
constexpr int kTutorialWaitsAtTheCalendar = 10;
constexpr int kTutorialElsewhere = 3;

// The calendar over a save and a web clock that never fetches: each case sets the clock's date.
struct DailyCalendarTest : test::SavedProgress {
    DailyCalendar calendar;
    // The setting is written before the component is created, so the clock cannot start with the
    // previous one. The base class is constructed first, which is why the initialiser can already
    // use the world.
    RealTime& clock = [this]() -> RealTime& {
        Settings::of(w).set("timePage", "");
        return w.createObject("RealTime").addComponent<RealTime>();
    }();

    // The seconds stay the same whatever date is passed, so in these tests only the date text
    // separates one day from another.
    void online(const char* date) {
        clock.secondsOnline = 1623916800;
        clock.dateOnline = date;
    }
    void offline() {
        clock.secondsOnline = 0;
        clock.dateOnline.reset();
    }
    // The count is the zero-based index of the last claimed day, not a number of days: -1 means
    // none claimed, 0 the first day, and 6 all seven.
    void stored(int countEarn, const std::string& lastDate) {
        save.setKey(countEarn, "CountEarnDaily");
        save.setKey(lastDate, "DateEarnDaily");
    }
    void finishTutorial() { save.setKey(1, "IsDoneTurtorial"); }
};

// Valid values run from -1 to 6 and pass unchanged; -2 reads as -1 and 7 reads as 6.
TEST_F(DailyCalendarTest, AStoredDayCountOutsideTheCalendarReadsAsItsNearestEnd) {
    const struct {
        int stored;
        int read;
    } cases[] = {{-1, -1}, {0, 0}, {6, 6}, {-2, -1}, {kMin, -1}, {7, 6}, {kMax, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        save.setKey(c.stored, "CountEarnDaily");
        EXPECT_EQ(calendar.countEarn(), c.read);
    }
}

TEST_F(DailyCalendarTest, TheCalendarIsOfferedOncePerDateWhileDaysAreLeft) {
    const struct {
        const char* name;
        // The position counts only while the tutorial is unfinished: position 3 is refused then,
        // yet accepted in the cases where it is done.
        int tutorialPosition;
        bool tutorialDone;
        int countEarn;
        const char* lastDate;
        const char* today;  // nullptr: no web time yet
        bool offered;
    } cases[] = {
        {"first claim in the tutorial", kTutorialWaitsAtTheCalendar, false, -1, "", "17:06:2021", true},
        {"tutorial not there yet", kTutorialElsewhere, false, -1, "", "17:06:2021", false},
        {"tutorial done", kTutorialElsewhere, true, 2, "16:06:2021", "17:06:2021", true},
        {"an earlier date also qualifies", kTutorialElsewhere, true, 2, "16:06:2021", "01:01:2020", true},
        {"claimed today", kTutorialElsewhere, true, 2, "17:06:2021", "17:06:2021", false},
        {"without the web clock", kTutorialWaitsAtTheCalendar, false, -1, "", nullptr, false},
        {"the last day left", kTutorialElsewhere, true, 5, "16:06:2021", "17:06:2021", true},
        {"all seven claimed", kTutorialElsewhere, true, 6, "16:06:2021", "17:06:2021", false},
        {"a damaged count far above", kTutorialElsewhere, true, kMax, "", "17:06:2021", false},
        {"a damaged count far below", kTutorialElsewhere, true, kMin, "", "17:06:2021", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one save, so the flag has to be removed again when a case needs an
        // unfinished tutorial.
        if (c.tutorialDone)
            finishTutorial();
        else
            save.deleteKey("IsDoneTurtorial");
        stored(c.countEarn, c.lastDate);
        if (c.today)
            online(c.today);
        else
            offline();
        EXPECT_EQ(calendar.offered(c.tutorialPosition), c.offered);
    }
}

// One mark per day: 'c' claimed, 'o' claimable, '-' not yet.
std::string marks(DailyCalendar::DayMark (*markOf)(int, int), int countEarn) {
    // The caller passes either of the calendar's two marking functions, so the same loop draws the
    // week before and after today's claim.
    std::string out;
    for (int d = 0; d < DailyCalendar::days; ++d) {
        const DailyCalendar::DayMark m = markOf(d, countEarn);
        out += m == DailyCalendar::DayMark::Claimed     ? 'c'
               : m == DailyCalendar::DayMark::Claimable ? 'o'
                                                        : '-';
    }
    return out;
}

TEST_F(DailyCalendarTest, TheNextDayIsClaimableAndNoneOnceTodaysIsClaimed) {
    // With count 3, days 0 to 3 are claimed and day 4 can be taken, giving "cccco--". Once today's
    // claim is made, the same count gives "cccc---", as day 4 has to wait for another date. With
    // count 6 no day is left and both rows agree.
    const struct {
        int countEarn;
        const char* offered;
        const char* afterClaim;
    } cases[] = {
        {-1, "o------", "-------"}, {0, "co-----", "c------"}, {3, "cccco--", "cccc---"},
        {5, "cccccco", "cccccc-"},  {6, "ccccccc", "ccccccc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.countEarn);
        EXPECT_EQ(marks(DailyCalendar::offeredMark, c.countEarn), c.offered);
        EXPECT_EQ(marks(DailyCalendar::claimedMark, c.countEarn), c.afterClaim);
    }
}

// A claim goes through only if the web date is known, differs from the stored one, and the pressed
// day is exactly one past the last claimed day. Gaps between dates do not reset the count.
TEST_F(DailyCalendarTest, AClaimTakesTheNextDayOnANewDateOnly) {
    const struct {
        const char* name;
        int countEarn;
        const char* lastDate;
        const char* today;  // nullptr: no web time yet
        int pressed;
        bool claims;
    } cases[] = {
        {"the first day", -1, "", "17:06:2021", 0, true},
        {"the next day on the next date", 0, "17:06:2021", "18:06:2021", 1, true},
        {"after a gap of dates", 1, "18:06:2021", "30:06:2021", 2, true},
        {"the last day", 5, "16:06:2021", "17:06:2021", 6, true},
        {"the same date", 0, "17:06:2021", "17:06:2021", 1, false},
        {"a day already claimed", 2, "16:06:2021", "17:06:2021", 2, false},
        {"a day ahead", 2, "16:06:2021", "17:06:2021", 4, false},
        {"without the web clock", -1, "", nullptr, 0, false},
        {"past the calendar", 6, "16:06:2021", "17:06:2021", 7, false},
        {"a damaged count below reads as none claimed", kMin, "", "17:06:2021", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stored(c.countEarn, c.lastDate);
        if (c.today)
            online(c.today);
        else
            offline();
        // Gold carries over from case to case, so each one is measured against its own starting
        // amount.
        const int before = gold();
        const std::optional<DailyCalendar::Reward> reward = calendar.claim(c.pressed);
        // This has to stop the test on a mismatch, because the branch below reads the reward
        // without checking it again.
        ASSERT_EQ(reward.has_value(), c.claims);
        if (c.claims) {
            EXPECT_EQ(save.getKey("CountEarnDaily", 0), c.pressed);
            EXPECT_EQ(save.getKey("DateEarnDaily"), c.today);
            EXPECT_EQ(gold(), before + reward->gold);
            EXPECT_FALSE(calendar.claimable(c.pressed + 1)) << "one claim a date";
        } else {
            // A refused claim leaves count, date and gold untouched. The count is read from the
            // save itself, since the calendar would return it limited to its range.
            EXPECT_EQ(save.getKey("CountEarnDaily", 0), c.countEarn);
            EXPECT_EQ(save.getKey("DateEarnDaily"), c.lastDate);
            EXPECT_EQ(gold(), before);
        }
    }
}

// The dates include gaps and one step backwards, and all seven claims still succeed, because a
// date only has to differ from the previous one.
TEST_F(DailyCalendarTest, SevenClaimsPayFiveGoldDaysAndTwoOutfits) {
    finishTutorial();
    stored(-1, "");
    const char* dates[] = {"01:07:2021", "02:07:2021", "09:07:2021", "10:07:2021",
                           "01:01:2021", "11:07:2021", "12:07:2021"};
    int paid = 0;
    std::string outfits;
    for (int d = 0; d < DailyCalendar::days; ++d) {
        SCOPED_TRACE(d);
        online(dates[d]);
        ASSERT_TRUE(calendar.offered(kTutorialElsewhere));
        const std::optional<DailyCalendar::Reward> reward = calendar.claim(calendar.countEarn() + 1);
        ASSERT_TRUE(reward);
        // The two sides are unequal exactly when one of the two rewards is present, so a day
        // paying both or neither fails.
        EXPECT_NE(reward->gold > 0, !reward->outfit.empty()) << "gold or an outfit";
        paid += reward->gold;
        if (!reward->outfit.empty())
            outfits += std::string(outfits.empty() ? "" : ",") + std::string(reward->outfit);
    }
    EXPECT_EQ(paid, 200 + 500 + 600 + 500 + 800);
    EXPECT_EQ(outfits, "SkinRank2_3,SkinRank4_2");
    // A date not used before rules out the once-per-date rule, so only the full count can be the
    // reason for the refusal.
    online("13:07:2021");
    EXPECT_FALSE(calendar.offered(kTutorialElsewhere)) << "the calendar is over";
}

// A disk that fails partway through a claim leaves the file as it was before it: without the date
// and the day the reward would be paid again; without the reward it would be lost. What the caller
// grants with the day (here an outfit) belongs to the same commit. This run goes on with all of it.
struct DailyClaimRefused : DailyCalendarTest, ::testing::WithParamInterface<int> {};

TEST_P(DailyClaimRefused, LeavesTheFileAsBeforeTheClaim) {
    finishTutorial();
    stored(-1, "");
    online("17:06:2021");
    const std::filesystem::path& file = w.store().file();
    std::string error;
    // Taken after the setup, so any difference found later comes from the claim alone.
    const auto before = test::committedRows(file, error);
    ASSERT_TRUE(before) << error;
    // The parameter is how many writes still succeed. With 1 the date is written and the day is
    // refused; with 3 the date, day and gold go through and the caller's grant is refused.
    ASSERT_TRUE(test::refuseWritesAfter(file, GetParam(), error)) << error;

    const int gold0 = gold();
    // The claim still returns its reward although the disk refused it, and the callback adds the
    // outfit as part of the same claim.
    ASSERT_TRUE(calendar.claim(
        0, [&](const DailyCalendar::Reward&) { save.setKey("Normal,SkinRank2_3", "CharacterSkinUnlock"); }));
    // The file must show none of the claim, not even the writes that succeeded before the refusal,
    // while the running save below shows all of it, including the first day's 200 gold.
    EXPECT_EQ(test::committedRows(file, error), before) << error;
    EXPECT_EQ(save.getKey("DateEarnDaily"), "17:06:2021");
    EXPECT_EQ(save.getKey("CountEarnDaily", 0), 0);
    EXPECT_EQ(gold(), gold0 + 200);
    EXPECT_EQ(save.getKey("CharacterSkinUnlock"), "Normal,SkinRank2_3");
}

// The writes are the date, the day, the gold and the caller's grant.
INSTANTIATE_TEST_SUITE_P(AtTheDayAndAtTheGrant, DailyClaimRefused, ::testing::Values(1, 3));

}  // namespace
}  // namespace dd
