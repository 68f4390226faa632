/*
 * Tests the gift meter against a saved value, without panels. Wins and videos raise the stored
 * number up to 100; open then puts a drawn outfit on offer, and either claim or decline ends that
 * offer and sets the meter back to 0. The draw is tested apart from this, by fixing the pool of
 * random numbers it reads.
 */
#include "rewards/gift_meter.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "config/mode.h"
#include "rewards/saved_progress.h"

namespace dd {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

struct GiftMeterTest : test::SavedProgress {
    GiftMeter meter;
    // The weighted draw takes its number from this component's randomNumber, so replacing that
    // pool with one value fixes the gift.
    Mode& mode = w.createObject("Mode").addComponent<Mode>();

    // Writes the key directly instead of through the meter, so values outside 0 to 100 can be
    // planted.
    void store(int value) { save.setKey(value, "ProcessGiftAccumulation"); }
    int stored() const { return save.getKey("ProcessGiftAccumulation", 0); }
    void own(const std::string& list) { save.setKey(list, "CharacterSkinUnlock"); }
};

TEST_F(GiftMeterTest, ADamagedStoredMeterReadsWithinZeroToAHundred) {
    const struct {
        int stored;
        int read;
    } cases[] = {{0, 0}, {55, 55}, {100, 100}, {-1, 0}, {kMin, 0}, {101, 100}, {kMax, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        store(c.stored);
        EXPECT_EQ(meter.value(), c.read);
        EXPECT_EQ(meter.isFull(), c.read == 100);
    }
    save.deleteKey("ProcessGiftAccumulation");
    EXPECT_EQ(meter.value(), 0) << "a fresh save starts empty";
}

TEST_F(GiftMeterTest, AWinAddsEightToTwelvePointsAndAVideoTenNeverPastAHundred) {
    const struct {
        int start;
        int winLow, winHigh;
        int afterVideo;
    } cases[] = {
        {0, 8, 12, 10},        {85, 93, 97, 95}, {95, 100, 100, 100},
        {100, 100, 100, 100},  {-40, 8, 12, 10},  // a damaged save counts from its clamped reading
        {kMax, 100, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        store(c.start);
        // From 85 a win gives 93 to 97; from 95 even the smallest gain, to 103, is cut to 100.
        meter.addWin(w.random());
        EXPECT_GE(stored(), c.winLow);
        EXPECT_LE(stored(), c.winHigh);

        store(c.start);
        EXPECT_EQ(meter.addVideo(), c.afterVideo);
        EXPECT_EQ(stored(), c.afterVideo);
    }
}

TEST_F(GiftMeterTest, AWinCanAddEachOfEightToTwelvePoints) {
    std::set<int> added;
    // If the five gains are equally likely, the chance that 200 draws miss a given one is 0.8 to
    // the power 200, which is negligible.
    for (int draw = 0; draw < 200; ++draw) {
        store(0);
        meter.addWin(w.random());
        added.insert(stored());
    }
    EXPECT_EQ(added, (std::set<int>{8, 9, 10, 11, 12}));
}

TEST_F(GiftMeterTest, AnOfferPaysOnceWhetherClaimedOrDeclined) {
    own("Normal");
    EXPECT_EQ(meter.offer().first, -1);
    EXPECT_FALSE(meter.claim()) << "nothing on offer yet";

    store(100);
    EXPECT_EQ(meter.open(), "SkinRank1_1");
    EXPECT_EQ(meter.offer(), (std::pair<int, std::string>{0, "SkinRank1_1"}));
    EXPECT_EQ(meter.claim(), "SkinRank1_1");
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(meter.offer().first, -1);
    // Refilling the meter shows that the refusal comes from the spent offer and not from an empty
    // meter; a refused claim also leaves the 100 in place.
    store(100);
    EXPECT_FALSE(meter.claim()) << "the claimed offer is spent";
    EXPECT_EQ(stored(), 100);

    meter.open();
    meter.decline();
    EXPECT_EQ(stored(), 0);
    EXPECT_FALSE(meter.claim()) << "a video finishing after the decline grants nothing";
}

TEST_F(GiftMeterTest, TheGiftIsDrawnByWeightInListOrderFromTheLockedOutfits) {
    // The pool value drawn, reduced modulo the weights' sum, falls in one running sum.
    const std::vector<std::pair<std::string, int>> list{{"a", 25}, {"never", 0}, {"c", 75}};
    const struct {
        int poolValue;
        const char* gift;
    } fromList[] = {{0, "a"}, {24, "a"}, {25, "c"}, {99, "c"}, {100, "a"}, {149, "c"}};
    for (const auto& c : fromList) {
        SCOPED_TRACE(c.poolValue);
        mode.randomNumber = {c.poolValue};
        // The running sums are 25, 25 and 100, so the entry of weight 0 has no range of its own;
        // 149 is reduced to 49, which lies in 25 to 99 and picks c.
        EXPECT_EQ(GiftMeter::randomGift(list), c.gift);
    }
    mode.randomNumber = {7};
    EXPECT_EQ(GiftMeter::randomGift({}), "");

    // With outfits 1..5 owned the draw spreads over 6..11 as 5000, 5000, 800, 800, 100 and 1.
    own("Normal,SkinRank1_1,SkinRank1_2,SkinRank2_1,SkinRank2_2,SkinRank2_3");
    const struct {
        int poolValue;
        const char* gift;
    } locked[] = {{0, "SkinRank3_1"},     {4999, "SkinRank3_1"},  {5000, "SkinRank3_2"},
                  {10000, "SkinRank4_1"}, {10800, "SkinRank4_2"}, {11600, "SkinRank5_1"},
                  {11700, "SkinRank5_2"}, {11701, "SkinRank3_1"}};
    for (const auto& c : locked) {
        SCOPED_TRACE(c.poolValue);
        mode.randomNumber = {c.poolValue};
        // The weights sum to 11701, so 11700 is the one remainder that reaches SkinRank5_2, and
        // 11701 wraps to 0, the first locked outfit.
        EXPECT_EQ(GiftMeter::randomGift(), (std::pair<int, std::string>{0, c.gift}));
    }
}

}  // namespace
}  // namespace dd
