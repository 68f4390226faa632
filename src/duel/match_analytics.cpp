/*
 * Turns openings, finished matches and results into event names and passes each to one replaceable
 * sender. The opening count persists in the save, while the session count lives in the object.
 * Milestones are found by equality in a table, result bands by an offset into the event enum, and
 * single levels by a three-digit suffix.
 */
#include "duel/match_analytics.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "config/save_game.h"
#include "config/static_var.h"
#include "platform/core/log.h"
#include "services/analytics_logger.h"

namespace dd {

namespace {

using Event = StaticVar::eventKey;

// Counts that reach a milestone, with its event.
constexpr std::array<std::pair<int, Event>, 6> kOpenings{{{1, Event::A1_OpenGame_01},
                                                          {2, Event::A1_OpenGame_02},
                                                          {3, Event::A1_OpenGame_03},
                                                          {5, Event::A1_OpenGame_05},
                                                          {7, Event::A1_OpenGame_07},
                                                          {10, Event::A1_OpenGame_10}}};
// Counts 11 to 14 send nothing; from 15 on each opening sends A1_OpenGame_Max.
constexpr int kOpeningsMaxFrom = 15;
// Openings are counted up to here, which keeps the count from overflowing; a stored count outside
// 0..kMaxOpenings is corrupt.
constexpr int kMaxOpenings = 1000000;

constexpr std::array<std::pair<int, Event>, 8> kSessionMatches{{{2, Event::A5_Play02LvOneSession},
                                                                {3, Event::A5_Play03LvOneSession},
                                                                {5, Event::A5_Play05LvOneSession},
                                                                {7, Event::A5_Play07LvOneSession},
                                                                {10, Event::A5_Play10LvOneSession},
                                                                {15, Event::A5_Play15LvOneSession},
                                                                {20, Event::A5_Play20LvOneSession},
                                                                {30, Event::A5_Play30LvOneSession}}};

// Upper level numbers of the result bands 1..6; above the last is band 7.
constexpr std::array<int, 6> kBandTops{5, 10, 20, 30, 50, 70};

template <std::size_t N>
const Event* milestone(const std::array<std::pair<int, Event>, N>& table, int count) {
    for (const auto& [at, event] : table)
        if (at == count) return &event;
    return nullptr;
}

// Pads to at least three digits: 7 gives 007, while 1234 keeps its four.
std::string threeDigits(int n) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", n);
    return digits;
}

// Tops are inclusive and ascending, so the first one not below the level decides: 5 gives 1, 6
// gives 2, 71 gives 7. Zero and negative levels land in band 1.
int band(int level) {
    int b = 1;
    for (int top : kBandTops) {
        if (level <= top) return b;
        ++b;
    }
    return b;
}

void toAnalyticsService(std::string_view event) {
    // The instance is looked up at each event, so events sent while there is no logger are
    // dropped.
    if (AnalyticsLogger::instance) AnalyticsLogger::instance->logEvent(std::string(event));
}

}  // namespace

// An empty sender is replaced here because calling an empty std::function throws.
MatchAnalytics::MatchAnalytics(Sender send) : send_(send ? std::move(send) : Sender(toAnalyticsService)) {}

void MatchAnalytics::send(std::string_view event) const {
    send_(event);
}

void MatchAnalytics::appOpened(SaveGame& save) {
    int opened = save.getKey("OpenGameCount", 0);
    if (opened < 0 || opened > kMaxOpenings) {
        log::error("MatchAnalytics: stored opening count " + std::to_string(opened) + " is outside 0.." +
                   std::to_string(kMaxOpenings) + "; counting on from the nearer end");
        // A stored -3 becomes 0, so this launch counts as opening 1.
        opened = std::clamp(opened, 0, kMaxOpenings);
    }
    save.setKey(std::min(opened + 1, kMaxOpenings), "OpenGameCount");
    const int count = save.getKey("OpenGameCount", 0);
    if (const Event* event = milestone(kOpenings, count))
        send(StaticVar::name(*event));
    else if (count >= kOpeningsMaxFrom)
        send(StaticVar::name(Event::A1_OpenGame_Max));
}

void MatchAnalytics::matchFinished() {
    // Incremented before the lookup: the first match gives 1, which has no entry, and the second
    // sends A5_Play02LvOneSession.
    if (const Event* event = milestone(kSessionMatches, ++matchesThisSession_)) send(StaticVar::name(*event));
}

void MatchAnalytics::result(bool won, int level) {
    send(StaticVar::name(Event::A4_CountPlayDone));
    send(StaticVar::name(won ? Event::A4_PlayWin : Event::A4_PlayLose));
    // The offset needs the seven phase events of each outcome to have consecutive enum values in
    // band order. A win at level 25 is band 4, hence B1_WinPhase1 + 3.
    const int first = static_cast<int>(won ? Event::B1_WinPhase1 : Event::B1_LostPhase1);
    send(StaticVar::name(static_cast<Event>(first + band(level) - 1)));
}

void MatchAnalytics::levelWon(int level) {
    // Wins report each level up to 20, then multiples of five up to 50: 25 sends the suffix 025,
    // 26 sends nothing.
    if (level >= 1 && (level <= 20 || (level <= 50 && level % 5 == 0)))
        send(std::string(StaticVar::name(Event::B_PlayWinLv_)) + threeDigits(level));
}

void MatchAnalytics::levelLost(int level) {
    if (level >= 1 && level <= 20)
        send(std::string(StaticVar::name(Event::B_PlayLoseLv_)) + threeDigits(level));
}

}  // namespace dd
