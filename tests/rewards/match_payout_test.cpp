/*
 * Checks the coin rules for a finished match: what a win or a loss pays, the numbers shown while
 * an amount counts up, the triple video and the pause before continuing. The sums and thresholds
 * are static functions of their arguments. Only the triple keeps state: settle stores the result
 * shown, and takeTriple hands it out once for the matching panel.
 */
#include "rewards/match_payout.h"

#include <gtest/gtest.h>

#include <limits>

namespace dd {
namespace {

TEST(MatchPayout, TheCountUpRoundsHalvesToTheEvenNeighbour) {
    const struct {
        int amount, i, steps;
        int shown;
    } cases[] = {
        // A win's coin text for its first steps: 4.5 shows 4, 13.5 shows 14.
        {90, 0, 20, 0},
        {90, 1, 20, 4},
        {90, 2, 20, 9},
        {90, 3, 20, 14},
        {90, 4, 20, 18},
        {90, 20, 20, 90},
        {100, 30, 30, 100},
        {5, 1, 2, 2},
        {7, 1, 2, 4},
        {-5, 1, 2, -2},
        {-7, 1, 2, -4},
        {30, 0, 0, 30},  // no steps: straight to the amount
        // amount * i must not overflow on the way: 1073741823.5 goes to the even 1073741824.
        {std::numeric_limits<int>::max(), 1, 2, 1073741824},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " * " << c.i << " / " << c.steps);
        // A half goes to the even neighbour on both sides of zero: -5 * 1 / 2 is -2.5 and shows
        // -2, while -7 * 1 / 2 is -3.5 and shows -4.
        EXPECT_EQ(MatchPayout::countUpValue(c.amount, c.i, c.steps), c.shown);
    }
}

TEST(MatchPayout, AWinPaysAHundredALossThirtyAndTheTripleVideoThreeTimesThat) {
    const struct {
        bool win;
        int coin, bonus, total, tripled, extra;
    } cases[] = {
        {true, 90, 10, 100, 300, 200},
        {false, 30, 0, 30, 90, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.win ? "win" : "loss");
        // Two distant levels must give the same sums, so a payout that grew with the level would
        // fail here.
        for (const int level : {0, 37}) {
            const Payout p = MatchPayout::of(c.win, level);
            EXPECT_EQ(p.coin, c.coin);
            EXPECT_EQ(p.bonus, c.bonus);
            EXPECT_EQ(p.total(), c.total);
            EXPECT_EQ(p.tripled(), c.tripled);
            // The extra is the tripled sum less the payout itself: 300 - 100 = 200 for a win, 90 -
            // 30 = 60 for a loss.
            EXPECT_EQ(p.tripleExtra(), c.extra);
        }
    }
}

TEST(MatchPayout, TheTripleVideoPaysOncePerResultShown) {
    MatchPayout payout;
    EXPECT_FALSE(payout.takeTriple(true)) << "no result shown yet";

    payout.settle(true, 3);
    // Asking for the wrong panel returns nothing and does not use up the triple, which the next
    // call still gets.
    EXPECT_FALSE(payout.takeTriple(false)) << "the lost panel is not the one shown";
    const std::optional<Payout> first = payout.takeTriple(true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->total(), 100);
    EXPECT_FALSE(payout.takeTriple(true)) << "paid once";

    payout.settle(false, 3);
    const std::optional<Payout> lost = payout.takeTriple(false);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->total(), 30);

    payout.settle(true, 4);
    EXPECT_TRUE(payout.takeTriple(true)) << "the next result offers its own";
}

TEST(MatchPayout, TheRatePromptAndTheLongerPauseComeWithLaterLevels) {
    const struct {
        int level;
        bool giftOfferOpened;
        bool rateGame;
        double pause;
    } cases[] = {
        {0, false, false, 0.5}, {3, false, false, 0.5}, {4, false, true, 0.5},  {4, true, false, 0.5},
        {14, false, true, 0.5}, {15, false, true, 0.7}, {55, true, false, 0.7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.giftOfferOpened ? ", gift offer" : ""));
        // The prompt needs level 4 or higher and no gift offer opened; level 55 with an offer gets
        // none.
        EXPECT_EQ(MatchPayout::considersRateGame(c.giftOfferOpened, c.level), c.rateGame);
        // The pause follows from the level alone: 0.5 s up to level 14 and 0.7 s from 15 on.
        EXPECT_DOUBLE_EQ(MatchPayout::continueDelay(c.level), c.pause);
    }
}

}  // namespace
}  // namespace dd
