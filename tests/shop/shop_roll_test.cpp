/*
 * Checks a roll in the shop from the tap on the button to the end of its animation. The price, the
 * won outfit and the roll count are stored when the button is pressed, and the animation then only
 * reveals a result that is already decided. Tests therefore read the stored keys right after the
 * tap, and let playRoll run the animation to its end before they look at the grid. The last tests
 * follow what a roll does to the gold badge and the tutorial steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/store/key_value_store.h"
#include "shop/shop_scene_fixture.h"
#include "support/refused_write.h"

namespace dd {
namespace {

using test::ShopScene;

// Compares whole names, so an event that merely starts with the given name is not counted.
int countOf(const std::vector<std::string>& events, const std::string& name) {
    return static_cast<int>(std::count(events.begin(), events.end(), name));
}

// The highlight comes on once at the first locked cell, once per move, and three times on the winner.
int moves(const ShopScene::RollTrace& trace) {
    // The four entries that are not moves are the first highlight and the three blinks: 26 entries
    // mean 22 moves.
    return static_cast<int>(trace.lit.size()) - 4;
}

// Follows the gold through two rolls: 1000 - 300 = 700, then 700 - 500 = 200, with 700 as the next
// price. The winners are the first two locked outfits in order.
TEST_F(ShopScene, TheFirstRollsWinTheRankOneOutfitsAndThePriceRises) {
    save().setKey(1000, "Gold");
    openShop();

    tap(*rollButton());
    // Paid as soon as the button is pressed, before a single frame of the animation is stepped
    // here.
    EXPECT_EQ(gold(), 700);
    EXPECT_TRUE(shop->isRolling());
    EXPECT_TRUE(shop->noRaycastRoll->activeInHierarchy());
    EXPECT_FALSE(buttons()->activeSelf());
    EXPECT_EQ(countOf(analytics.events, "A3_RollOutffit"), 1);

    // The blocker swallows presses: the owned first cell cannot be chosen mid-roll.
    tap(*cell(0));
    // The winner is already stored while the highlight still moves. Had the press got through,
    // Normal would be worn instead.
    EXPECT_EQ(stored("CharacterSkinChoose"), "SkinRank1_1");

    const auto first = playRoll();
    EXPECT_TRUE(first.blockedThroughout);
    // The move count is the winner's place among the locked cells plus whole laps. With 11 locked
    // and the winner at place 0, 30 / 11 gives 2 laps, so 22 moves; with 10 locked it is 3 laps
    // and 30 moves.
    EXPECT_EQ(moves(first), 22) << "two laps over the 11 locked cells";
    ASSERT_FALSE(first.lit.empty());
    EXPECT_EQ(first.lit.front(), 1);
    EXPECT_EQ(first.lit.back(), 1);
    EXPECT_FALSE(shop->noRaycastRoll->activeInHierarchy());
    EXPECT_EQ(stored("CharacterSkinUnlock"), "Normal,SkinRank1_1");
    EXPECT_EQ(stored("CharacterSkinChoose"), "SkinRank1_1");
    EXPECT_EQ(save().getKey("CountRollSkin", 0), 1);
    EXPECT_TRUE(owned(1));
    EXPECT_EQ(wornCells(), std::vector<int>{1});
    EXPECT_EQ(panelPreviewHead(), head(1));
    EXPECT_TRUE(buttons()->activeSelf());
    EXPECT_EQ(rollPrice(), "500");

    tap(*rollButton());
    EXPECT_EQ(gold(), 200);
    const auto second = playRoll();
    EXPECT_EQ(moves(second), 30) << "three laps over 10";
    EXPECT_EQ(second.lit.back(), 2);
    EXPECT_EQ(stored("CharacterSkinUnlock"), "Normal,SkinRank1_1,SkinRank1_2");
    EXPECT_EQ(wornCells(), std::vector<int>{2});
    EXPECT_EQ(rollPrice(), "700");
    EXPECT_EQ(countOf(analytics.events, "A3_RollOutffit"), 2);
}

// The winner is not fixed in these cases, so the test reads it from the store and works out from
// it the exact path that the highlight should have taken.
TEST_F(ShopScene, TheHighlightLapsTheLockedCellsAndStopsOnTheWinner) {
    struct Case {
        const char* name;
        std::vector<int> owned;  // the rest is locked
    };
    const Case cases[] = {
        {"two locked", {0, 1, 2, 3, 4, 5, 8, 9, 10, 11}},
        {"one locked", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"rank three and up locked", {0, 1, 2, 3, 4, 5}},
    };
    // Enough for a roll in each case, though the price rises from one to the next.
    save().setKey(100000, "Gold");
    openShop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        own(c.owned);
        std::vector<int> lockedCells;
        for (int i = 0; i < 12; ++i)
            if (std::find(c.owned.begin(), c.owned.end(), i) == c.owned.end()) lockedCells.push_back(i);
        const int n = static_cast<int>(lockedCells.size());

        tap(*rollButton());
        const auto trace = playRoll();
        const std::string unlock = stored("CharacterSkinUnlock");
        // A won outfit is appended, so it is the text after the last comma: "Normal,SkinRank1_1"
        // gives SkinRank1_1.
        const std::string winner = unlock.substr(unlock.rfind(',') + 1);
        const int winnerCell =
            static_cast<int>(std::find(StaticVar::SkinId.begin(), StaticVar::SkinId.end(), winner) -
                             StaticVar::SkinId.begin());
        // The winner's place among the locked cells, which differs from its cell number: with
        // cells 6 and 7 locked, cell 7 is at place 1.
        const int id = static_cast<int>(std::find(lockedCells.begin(), lockedCells.end(), winnerCell) -
                                        lockedCells.begin());
        // A search that fails gives n, so this also stops a winner that was owned before the roll.
        ASSERT_LT(id, n) << "the winner was locked";

        // From the first locked cell, one step per move through the locked cells only, then the blinks.
        const int circle = n == 1 ? 0 : id + n * (30 / n);
        std::vector<int> expected{lockedCells[0]};
        for (int m = 1; m <= circle; ++m) expected.push_back(lockedCells[m % n]);
        expected.insert(expected.end(), 3, winnerCell);
        EXPECT_EQ(trace.lit, expected);
        EXPECT_EQ(stored("CharacterSkinChoose"), winner);
        EXPECT_EQ(wornCells(), std::vector<int>{winnerCell});
        EXPECT_TRUE(owned(winnerCell));
        // Winning the only locked outfit leaves nothing to roll for, so the buttons stay hidden.
        EXPECT_EQ(buttons()->activeSelf(), n > 1);
    }
}

// One gold short of the first price. A refused roll must leave no trace in the gold, the outfits,
// the roll count or the analytics.
TEST_F(ShopScene, NotEnoughGoldShowsTheNoticeAndChargesNothing) {
    save().setKey(299, "Gold");
    openShop();
    tap(*rollButton());
    ASSERT_TRUE(UIController::instance->noticationTextPanel->activeSelf());
    EXPECT_EQ(UIController::instance->noticationText->text, "You not enough 300 gold !!!");
    EXPECT_EQ(gold(), 299);
    // The key must not even exist; reading it with a default of 0 would not tell a missing count
    // from a stored zero.
    EXPECT_FALSE(save().checkKey("CountRollSkin"));
    EXPECT_FALSE(shop->isRolling());
    EXPECT_FALSE(shop->noRaycastRoll->activeInHierarchy());
    // Time for the animation to make its first sounds, had one been started in spite of the
    // refusal.
    tw.stepSeconds(1);
    EXPECT_EQ(sounds("RollingDot"), 0);
    EXPECT_EQ(stored("CharacterSkinUnlock"), "Normal");
    EXPECT_EQ(countOf(analytics.events, "A3_RollOutffit"), 0);
}

TEST_F(ShopScene, ARollWithNothingLeftToWinIsRefusedBeforeAnyCharge) {
    save().setKey(5000, "Gold");
    std::vector<int> all;
    for (int i = 0; i < 12; ++i) all.push_back(i);
    own(all);
    // Kept for comparison, so that a duplicate added to the full list would be noticed.
    const std::string unlock = stored("CharacterSkinUnlock");
    EXPECT_FALSE(buttons()->activeSelf());

    shop->rollSkin();  // the button is gone; a call from anywhere else is refused alike
    EXPECT_EQ(gold(), 5000);
    EXPECT_FALSE(save().checkKey("CountRollSkin"));
    EXPECT_EQ(stored("CharacterSkinUnlock"), unlock);
    EXPECT_FALSE(shop->isRolling());
    EXPECT_FALSE(shop->noRaycastRoll->activeInHierarchy());
    EXPECT_EQ(countOf(analytics.events, "A3_RollOutffit"), 0);
}

TEST_F(ShopScene, QuittingDuringTheAnimationKeepsBothThePriceAndThePrize) {
    save().setKey(1000, "Gold");
    openShop();
    tap(*rollButton());
    tw.stepSeconds(1.5);
    ASSERT_TRUE(shop->isRolling());
    // The store already owns the outfit, but the cell goes on looking locked until the animation
    // shows the winner.
    ASSERT_TRUE(locked(1)) << "the reveal is still to come";

    // Reads the values back from the file in the middle of the animation, so what follows was
    // really saved and not just held in memory.
    tw.reopenStore();  // what a restart would find on disk
    EXPECT_EQ(gold(), 700);
    EXPECT_EQ(stored("CharacterSkinUnlock"), "Normal,SkinRank1_1");
    EXPECT_EQ(stored("CharacterSkinChoose"), "SkinRank1_1");
    EXPECT_EQ(save().getKey("CountRollSkin", 0), 1);

    // The animation then only shows the result: nothing is written twice.
    playRoll();
    // A second charge at the end of the animation would show here as less than 700, and a second
    // grant as a repeated name below.
    EXPECT_EQ(gold(), 700);
    EXPECT_EQ(stored("CharacterSkinUnlock"), "Normal,SkinRank1_1");
    EXPECT_EQ(save().getKey("CountRollSkin", 0), 1);
    EXPECT_EQ(wornCells(), std::vector<int>{1});
}

// A disk that fails between the price and the prize leaves the file as it was before the roll:
// neither the gold taken nor the outfit won. This run goes on with both.
TEST_F(ShopScene, ARollTheDiskRefusesHalfwayLeavesTheFileAsBeforeIt) {
    save().setKey(1000, "Gold");
    std::string error;
    const auto before = test::committedRows(w.store().file(), error);
    ASSERT_TRUE(before) << error;
    // Lets one write through and refuses the next, so the failure falls inside the roll. A price
    // committed on its own would leave the file 300 gold poorer with no outfit.
    ASSERT_TRUE(test::refuseWritesAfter(w.store().file(), 1, error)) << error;  // the gold, then the outfit

    shop->rollSkin();
    // The file has to match the state before the roll, while the reads below give what this run
    // goes on with.
    EXPECT_EQ(test::committedRows(w.store().file(), error), before) << error;
    EXPECT_EQ(gold(), 700);
    EXPECT_EQ(stored("CharacterSkinUnlock"), "Normal,SkinRank1_1");
    EXPECT_EQ(stored("CharacterSkinChoose"), "SkinRank1_1");
    EXPECT_EQ(save().getKey("CountRollSkin", 0), 1);
}

// The badge is measured against the next price, not the one just paid: 700 - 300 = 400 is below
// 500, and 100 more reaches it exactly.
TEST_F(ShopScene, TheBadgeLooksAtThePriceOfTheNextRoll) {
    finishTutorial();
    save().setKey(700, "Gold");
    // The gold was written directly, so the shop has to be told to look at it.
    shop->checkCoin();
    openShop();
    EXPECT_TRUE(badge()->activeSelf());
    tap(*rollButton());
    EXPECT_EQ(gold(), 400);
    EXPECT_FALSE(badge()->activeSelf()) << "400 does not cover the next roll at 500";
    playRoll();
    EXPECT_FALSE(badge()->activeSelf());
    save().changeGold(100);
    EXPECT_TRUE(badge()->activeSelf());
}

TEST_F(ShopScene, OpeningRollingAndLeavingTheShopWalkTheTutorialFromStepSixToNine) {
    Tutorial& tutorial = *Tutorial::instance;
    // Puts the tutorial at the shop's first step: after setTutorial(5) the step in turn is 6.
    tutorial.setTutorial(5);
    save().setKey(1000, "Gold");

    EXPECT_EQ(tutorial.checkTutorial(""), 6);
    openShop();
    EXPECT_EQ(tutorial.checkTutorial(""), 7);
    tap(*rollButton());
    EXPECT_EQ(tutorial.checkTutorial(""), 8) << "paid for";
    // A second into the animation the step must still be 8, since paying and seeing the result are
    // separate steps.
    tw.stepSeconds(1);
    EXPECT_EQ(tutorial.checkTutorial(""), 8);
    playRoll();
    EXPECT_EQ(tutorial.checkTutorial(""), 9) << "the animation has ended";
    tapAndSettle(*closeButton());
    EXPECT_FALSE(shop->skinPanel->activeSelf());
    // Leaving also runs the daily check; with no web clock here it passes the calendar step too.
    EXPECT_EQ(tutorial.checkTutorial(""), 11);

    // Out of turn, the same controls change nothing.
    openShop();
    // With the shop's steps already passed, opening and closing it must not move the tutorial on
    // or back.
    tapAndSettle(*closeButton());
    EXPECT_EQ(tutorial.checkTutorial(""), 11);
}

// The shop's steps are the tutorial's own: a shop without the match controller beside it passes them.
TEST_F(ShopScene, TheShopPassesItsTutorialStepsWithoutTheMatchController) {
    Tutorial& tutorial = *Tutorial::instance;
    tutorial.setTutorial(5);
    save().setKey(1000, "Gold");
    // Removes the match controller, so the shop would fail or stall here if its steps went through
    // that instance.
    GameplayController::instance->gameObject().destroy();
    // Destruction takes effect during a step; the check below makes sure that the instance is gone
    // before the shop is used.
    tw.step(1);
    ASSERT_EQ(GameplayController::instance, nullptr);

    openShop();
    EXPECT_EQ(tutorial.checkTutorial(""), 7);
    tap(*rollButton());
    EXPECT_EQ(tutorial.checkTutorial(""), 8);
    playRoll();
    EXPECT_EQ(tutorial.checkTutorial(""), 9);
    tapAndSettle(*closeButton());
    // One step less than with the match controller present, where closing the shop ended at 11.
    EXPECT_EQ(tutorial.checkTutorial(""), 10) << "the daily check is the match controller's";
}

}  // namespace
}  // namespace dd
