/*
 * Checks when a level opens with a damage bonus and how large it is. Two defeats since the last
 * win are required, on whatever levels, and the bonus is the margin of the oldest defeat on the
 * current level lost by three or less. The order of calls is recordDefeat oldest first, then open
 * with the level, then bonus.
 */
#include "rewards/damage_offer.h"

#include <gtest/gtest.h>

#include <vector>

namespace dd {
namespace {

TEST(DamageOfferRules, TwoDefeatsWithANarrowOneOnThisLevelOpenTheOffer) {
    const struct {
        const char* name;
        std::vector<PlayRecord> defeats;  // (level, enemy HP, player HP), oldest first
        int level;
        int bonus;  // 0: no offer
    } cases[] = {
        {"one defeat is not enough", {{4, 9, 8}}, 4, 0},
        {"the oldest narrow defeat counts", {{4, 7, 5}, {4, 9, 4}}, 4, 2},
        {"an older wide defeat is passed over", {{4, 9, 4}, {4, 9, 8}}, 4, 1},
        {"a margin of three is narrow", {{4, 9, 6}, {4, 9, 6}}, 4, 3},
        {"margins of four or more", {{4, 9, 5}, {4, 10, 5}}, 4, 0},
        {"defeats on another level", {{3, 9, 8}, {3, 9, 7}}, 4, 0},
        {"defeats anywhere make up the two", {{3, 9, 1}, {4, 9, 7}}, 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DamageOffer offer;
        // Recording order decides the result: {4, 9, 4} is lost by 5 and skipped, so {4, 9, 8}
        // gives 9 - 8 = 1.
        for (const PlayRecord& defeat : c.defeats) offer.recordDefeat(defeat);
        EXPECT_EQ(offer.open(c.level), c.bonus != 0);
        EXPECT_EQ(offer.bonus(), c.bonus);
        EXPECT_EQ(offer.history(), c.defeats) << "opening the offer keeps the defeats";
    }
}

TEST(DamageOfferRules, TheOfferReturnsOnEveryAttemptUntilAWin) {
    DamageOffer offer;
    offer.recordDefeat({2, 7, 5});
    offer.recordDefeat({2, 7, 1});
    ASSERT_TRUE(offer.open(2));
    offer.recordDefeat({2, 7, 6});  // lost again, video or not
    ASSERT_TRUE(offer.open(2));
    // The margins are 2, 6 and 1; the newest does not replace the oldest narrow one.
    EXPECT_EQ(offer.bonus(), 2) << "still the first narrow defeat";

    offer.recordWin();
    EXPECT_TRUE(offer.history().empty());
    offer.recordDefeat({3, 8, 7});
    EXPECT_FALSE(offer.open(3)) << "the defeats before the win are forgotten";
}

}  // namespace
}  // namespace dd
