#pragma once

#include <optional>

namespace dd {

// What one match result pays.
struct Payout {
    int coin = 0;   // the match's own gold
    int bonus = 0;  // the win bonus; none on a loss
    int total() const { return coin + bonus; }
    // The triple-reward video brings the whole payout to three times its total.
    static constexpr int tripleFactor = 3;
    int tripled() const { return total() * tripleFactor; }
    int tripleExtra() const { return tripled() - total(); }
};

// The gold of the result panels: what a win or a loss pays, how the panel counts it up, and the
// triple-reward video, which pays once per result shown.
class MatchPayout {
public:
    static constexpr int winBonus = 10;
    // Count-up steps of the coin text and the total text.
    static constexpr int coinSteps = 20;
    static constexpr int totalSteps = 30;

    static Payout of(bool win, int level);
    // The count-up's number at step i of steps: amount * i / steps to the nearest integer, a half
    // going to the even neighbour; with no steps the amount itself.
    static int countUpValue(int amount, int i, int steps);
    // The rate-game prompt is considered from the fifth level on, and not over an open gift offer.
    static bool considersRateGame(bool giftOfferOpened, int level);
    // The pause before the continue button shows: a little longer once the early levels are past.
    static double continueDelay(int level);

    // A result panel opens: what it pays, and the triple video it now offers.
    const Payout& settle(bool win, int level);
    // The payout of the shown result of that kind, once, for its triple video; none when that result
    // is not the one shown or its triple was already paid.
    std::optional<Payout> takeTriple(bool win);

private:
    struct Shown {
        bool win = false;
        Payout payout;
        bool triplePaid = false;
    };
    std::optional<Shown> shown_;
};

}  // namespace dd
