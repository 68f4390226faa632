/*
 * Works out what a result pays and remembers the last settled one, so its triple can be taken
 * once; settling again replaces it and renews the triple.
 */
#include "rewards/match_payout.h"

#include "config/static_var.h"

namespace dd {

namespace {
constexpr int kRatePromptLevel = 4;
constexpr int kLongerPauseLevel = 15;
}  // namespace

Payout MatchPayout::of(bool win, int level) {
    return {StaticVar::getCoinWinLost(win, level), win ? winBonus : 0};
}

int MatchPayout::countUpValue(int amount, int i, int steps) {
    if (steps <= 0) return amount;
    const long long num = static_cast<long long>(amount) * i;
    long long q = num / steps;
    long long r = num % steps;
    // Makes the remainder non-negative, so q is the floor for negative amounts too.
    if (r < 0) {
        r += steps;
        --q;
    }
    // For amount 10 in 20 steps, step 1 is 0.5 and gives 0, step 3 is 1.5 and gives 2.
    if (2 * r > steps || (2 * r == steps && (q & 1))) ++q;
    return static_cast<int>(q);
}

bool MatchPayout::considersRateGame(bool giftOfferOpened, int level) {
    return !giftOfferOpened && level >= kRatePromptLevel;
}

double MatchPayout::continueDelay(int level) {
    return level < kLongerPauseLevel ? 0.5 : 0.7;
}

const Payout& MatchPayout::settle(bool win, int level) {
    shown_ = Shown{win, of(win, level)};
    return shown_->payout;
}

std::optional<Payout> MatchPayout::takeTriple(bool win) {
    if (!shown_ || shown_->win != win || shown_->triplePaid) return std::nullopt;
    shown_->triplePaid = true;
    return shown_->payout;
}

}  // namespace dd
