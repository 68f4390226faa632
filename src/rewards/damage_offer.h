#pragma once

#include <vector>

namespace dd {

// One lost duel: the level index and both strengths at its end.
struct PlayRecord {
    int level = 0;
    int enemyHP = 0;
    int playerHP = 0;
    bool operator==(const PlayRecord&) const = default;
};

// The damage-bonus offer: a player who keeps losing a level narrowly is offered, at the start of the
// next attempt, the missing margin as bonus strength for one video. The defeats are kept in memory
// only, until the next win.
class DamageOffer {
public:
    // A defeat by at most this much is narrow.
    static constexpr int narrowMargin = 3;
    // The offer needs at least this many defeats since the last win.
    static constexpr int defeatsNeeded = 2;

    // A win forgets the defeats.
    void recordWin() { listHistoryPlay_.clear(); }
    void recordDefeat(const PlayRecord& defeat) { listHistoryPlay_.push_back(defeat); }
    // The defeats since the last win, oldest first.
    const std::vector<PlayRecord>& history() const { return listHistoryPlay_; }

    // Whether an attempt at `level` opens the offer; if so its bonus is the margin of the oldest
    // narrow defeat on that level, offered again on every attempt until the level is won.
    bool open(int level);
    // The bonus on offer.
    int bonus() const { return damageBonusReward_; }

private:
    std::vector<PlayRecord> listHistoryPlay_;
    int damageBonusReward_ = 0;
};

}  // namespace dd
