#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "config/static_var.h"
#include "config/tutorial_record.h"

namespace dd {

// The seven-day reward calendar: once per date of the web clock the next day may be claimed, gold on
// five days and an outfit on two; after the seventh claim it is never offered again. Its progress
// lives in the save ("CountEarnDaily", "DateEarnDaily").
class DailyCalendar {
public:
    static constexpr int days = 7;
    static constexpr int lastDay = days - 1;
    // The first claim is this tutorial step.
    static constexpr int tutorialStep = TutorialStep::dailyClaimed;

    struct Reward {
        int gold;                 // 0 on an outfit day
        std::string_view outfit;  // empty on a gold day
        StaticVar::eventKey event;
    };
    enum class DayMark { Claimable, Claimed, NotYet };

    // The index of the last day claimed, -1 before the first claim; a damaged stored count reads as
    // its nearest end (logged). The calendar done without a save.
    int countEarn() const;
    // Today by the web clock; none until its page has been read.
    static std::optional<std::string> today();
    // Whether a day may be claimed now: the tutorial waits at the calendar's step or is finished, a
    // day is left, and nothing was claimed today.
    bool offered(int tutorialPosition) const;
    // Whether day d may be claimed now: it is the next day and nothing was claimed today.
    bool claimable(int d) const;
    // Claims day d if it is claimable: stores today and the day, pays the day's gold and runs
    // `grant` with the reward (the caller grants its outfit and whatever else the claim finishes), all
    // in one commit, so a claim cut short loses no reward and pays none twice. The day's reward.
    std::optional<Reward> claim(int d, const std::function<void(const Reward&)>& grant = {});

    // The day (0-based) whose reward is the outfit; none when no day gives it.
    static std::optional<int> dayOf(std::string_view outfit);

    // Day d's mark while the day after `countEarn` is offered.
    static DayMark offeredMark(int d, int countEarn);
    // Day d's mark once today's day is claimed: nothing claimable.
    static DayMark claimedMark(int d, int countEarn);
    // What the calendar tells the player under the days: to claim while a day waits, else when the
    // next one comes.
    static std::string_view note(bool dayWaiting, int countEarn);

private:
    std::string lastClaimDate() const;
};

}  // namespace dd
