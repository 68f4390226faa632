#include "rewards/daily_calendar.h"

#include <array>

#include "config/save_game.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "services/real_time.h"

namespace dd {

namespace {

constexpr std::array<DailyCalendar::Reward, DailyCalendar::days> kRewards{{
    {200, {}, StaticVar::eventKey::A6_EarnDaily_1},
    {500, {}, StaticVar::eventKey::A6_EarnDaily_2},
    {600, {}, StaticVar::eventKey::A6_EarnDaily_3},
    {0, StaticVar::SkinId[5], StaticVar::eventKey::A6_EarnDaily_4},
    {500, {}, StaticVar::eventKey::A6_EarnDaily_5},
    {800, {}, StaticVar::eventKey::A6_EarnDaily_6},
    {0, StaticVar::SkinId[9], StaticVar::eventKey::A6_EarnDaily_7},
}};

}  // namespace

std::optional<int> DailyCalendar::dayOf(std::string_view outfit) {
    for (int d = 0; d < days; ++d)
        if (!outfit.empty() && kRewards[static_cast<std::size_t>(d)].outfit == outfit) return d;
    return std::nullopt;
}

int DailyCalendar::countEarn() const {
    // Without a save the calendar reads as finished, so nothing is offered.
    if (!SaveGame::instance) return lastDay;
    const int count = SaveGame::instance->getKey("CountEarnDaily", 0);
    // A stored 9 reads as 6 and a stored -5 as -1; the save itself is not corrected here.
    if (count >= -1 && count <= lastDay) return count;
    // Below "none claimed" no day could ever be claimable, and the calendar would open empty on
    // every check (holding the tutorial at its step); above the last day the next day's index
    // would overflow. Read it as the nearest end.
    const int read = count < -1 ? -1 : lastDay;
    log::warn("DailyCalendar: stored CountEarnDaily " + std::to_string(count) + " is outside -1.." +
              std::to_string(lastDay) + "; reading " + std::to_string(read));
    return read;
}

std::string DailyCalendar::lastClaimDate() const {
    return SaveGame::instance ? SaveGame::instance->getKey("DateEarnDaily").value_or("") : "";
}

std::optional<std::string> DailyCalendar::today() {
    const RealTime* clock = RealTime::instance;
    if (!clock || clock->secondsOnline <= 0) return std::nullopt;
    return clock->dateOnline;
}

bool DailyCalendar::offered(int tutorialPosition) const {
    const bool tutorialAllows =
        tutorialPosition == tutorialStep || (SaveGame::instance && SaveGame::instance->checkTutorialDone());
    const std::optional<std::string> date = today();
    // Dates are only compared for equality, so skipped dates cost no progress: the next day simply
    // waits.
    return tutorialAllows && countEarn() < lastDay && date && lastClaimDate() != *date;
}

bool DailyCalendar::claimable(int d) const {
    const std::optional<std::string> date = today();
    return SaveGame::instance && d == countEarn() + 1 && d <= lastDay && date && lastClaimDate() != *date;
}

std::optional<DailyCalendar::Reward> DailyCalendar::claim(int d,
                                                          const std::function<void(const Reward&)>& grant) {
    if (!claimable(d)) return std::nullopt;
    SaveGame& save = *SaveGame::instance;
    // The date, the day and its reward land together: a claim cut short would otherwise lose the
    // reward or, on the next date, pay it twice.
    auto batch = save.world().store().batch();
    save.setKey(*today(), "DateEarnDaily");
    save.setKey(d, "CountEarnDaily");
    const Reward& reward = kRewards[static_cast<std::size_t>(d)];
    if (reward.gold > 0) save.changeGold(reward.gold);
    if (grant) grant(reward);
    return reward;
}

DailyCalendar::DayMark DailyCalendar::offeredMark(int d, int countEarn) {
    if (d <= countEarn) return DayMark::Claimed;
    return d == countEarn + 1 ? DayMark::Claimable : DayMark::NotYet;
}

DailyCalendar::DayMark DailyCalendar::claimedMark(int d, int countEarn) {
    return d <= countEarn ? DayMark::Claimed : DayMark::NotYet;
}

std::string_view DailyCalendar::note(bool dayWaiting, int countEarn) {
    if (dayWaiting) return "Tap today's reward to claim it!";
    return countEarn >= lastDay ? "Every reward claimed: well done!"
                                : "A new reward every day: come back tomorrow!";
}

}  // namespace dd
