/*
 * Checks the shop's outfit grid outside of rolls: which cells are owned, locked or worn, what a
 * tap does, how a grant is saved, when the gold badge shows and what a video pays. The stored keys
 * for owned outfits, the worn outfit and gold are the shared state, and the grid, the previews and
 * the talent text follow from them. Writing a key directly does not refresh the figures, so tests
 * that do so call the shop or show the figure again before they look. Cell numbers are the indexes
 * of StaticVar::SkinId.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/store/key_value_store.h"
#include "platform/ui/ui.h"
#include "shop/shop_scene_fixture.h"
#include "support/refused_write.h"

namespace dd {
namespace {

using test::ShopScene;

// With nothing saved, cell 0 is both owned and worn, and the other eleven are locked. No cell is
// highlighted, since the highlight belongs to a roll.
TEST_F(ShopScene, AFreshStoreShowsNormalOwnedAndWornWithTheFirstPrices) {
    ASSERT_NE(shop, nullptr);
    openShop();
    ASSERT_TRUE(shop->skinPanel->activeInHierarchy());

    EXPECT_TRUE(owned(0));
    EXPECT_EQ(wornCells(), std::vector<int>{0});
    for (int i = 1; i < 12; ++i) EXPECT_TRUE(locked(i)) << "cell " << i;
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(highlighted(i));

    // Each cell shows its own outfit's head, 120 high at the art's proportions.
    for (int i = 0; i < 12; ++i) {
        const Image* headImage = part(cellView(i).head)->getComponent<Image>();
        // Stops on a missing sprite, which would otherwise let two null pointers pass as equal
        // below and then be dereferenced for its width.
        ASSERT_TRUE(head(i));
        EXPECT_EQ(headImage->sprite, head(i)) << "cell " << i;
        EXPECT_FLOAT_EQ(headImage->size().y, 120);
        // The width follows from the art: a head 80 wide is shown 80 / 100 * 120 = 96 wide.
        EXPECT_FLOAT_EQ(headImage->size().x, head(i)->width / 100.0f * 120) << "cell " << i;
    }

    EXPECT_EQ(talent(), "You have 5% chance to activate bonus 1 damage at the start.");
    EXPECT_TRUE(buttons()->activeSelf());
    EXPECT_EQ(rollPrice(), "300");
    EXPECT_EQ(videoAmount(), "+150");
    EXPECT_EQ(panelPreviewHead(), head(0));
}

TEST_F(ShopScene, ChoosingAnOwnedOutfitWearsItEverywhereAndALockedOneDoesNothing) {
    openShop();
    own({0, 3});  // Normal and SkinRank2_1
    // Dresses the figures from the stored keys, so the menu head has a known start before the
    // first press.
    shop->setCharacterSkin();
    EXPECT_EQ(menuHead(), head(0));

    struct Press {
        const char* name;
        int cell;
        int wornAfter;
        const char* talentAfter;
        bool feedback;
    };
    // The rows build on each other. The second locked press must leave cell 3 worn, because that
    // is what the press before it chose.
    const Press presses[] = {
        {"locked cell", 5, 0, "You have 5% chance to activate bonus 1 damage at the start.", false},
        {"owned cell", 3, 3, "You have 15% chance to activate bonus 2 damage at the start.", true},
        {"another locked cell", 11, 3, "You have 15% chance to activate bonus 2 damage at the start.", false},
        {"back to the first", 0, 0, "You have 5% chance to activate bonus 1 damage at the start.", true},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        // The count runs on through the whole scene, so only the difference made by this tap is
        // compared.
        const int buttonSounds = sounds("Button");
        tapAndSettle(*cell(p.cell));
        EXPECT_EQ(stored("CharacterSkinChoose"), StaticVar::SkinId[p.wornAfter]);
        EXPECT_EQ(wornCells(), std::vector<int>{p.wornAfter});
        EXPECT_EQ(talent(), p.talentAfter);
        EXPECT_EQ(panelPreviewHead(), head(p.wornAfter));
        EXPECT_EQ(menuHead(), head(p.wornAfter));
        EXPECT_EQ(sounds("Button") - buttonSounds, p.feedback ? 1 : 0);
        // Choosing changes what is worn and must leave ownership as it was, for cells 0 and 3 as
        // well as for the locked ones.
        for (int i = 0; i < 12; ++i) EXPECT_EQ(owned(i), i == 0 || i == 3) << "cell " << i;
    }
    EXPECT_EQ(stored("CharacterSkinUnlock"), "Normal,SkinRank2_1") << "choosing grants nothing";
}

// A locked outfit, tapped, tells how it is won: every outfit from a roll or the gift bar, and the two
// the calendar gives from their day too. An owned one says nothing.
TEST_F(ShopScene, ALockedOutfitTappedSaysHowItIsWon) {
    openShop();
    own({0, 3});
    UIController& ui = *UIController::instance;
    const struct {
        int cell;
        const char* notice;  // nullptr: none
    } taps[] = {
        {1, "Win it by a roll or the gift bar"},
        {5, "Roll, gift bar or calendar day 4"},
        {9, "Roll, gift bar or calendar day 7"},
        {11, "Win it by a roll or the gift bar"},
        {3, nullptr},
    };
    for (const auto& t : taps) {
        SCOPED_TRACE("cell " + std::to_string(t.cell));
        // Clears what the previous tap left, or the owned cell in the last row would seem to have
        // produced the notice before it.
        ui.noticationTextPanel->setActive(false);
        ui.noticationText->text.clear();
        tapAndSettle(*cell(t.cell));
        EXPECT_EQ(ui.noticationTextPanel->activeSelf(), t.notice != nullptr);
        EXPECT_EQ(ui.noticationText->text, t.notice ? t.notice : "");
    }
    EXPECT_EQ(stored("CharacterSkinUnlock"), "Normal,SkinRank2_1") << "telling grants nothing";
}

// A menu figure asks the shop to dress it each time it is shown, so an outfit worn while it was hidden
// shows.
TEST_F(ShopScene, AMenuFigureShownAgainWearsTheOutfitWornMeanwhile) {
    own({0, 3});
    shop->setCharacterSkin();
    EXPECT_EQ(menuHead(), head(0));
    // Writes the choice behind the shop's back, so the menu still shows the old head until the
    // figure is shown again.
    save().setKey(StaticVar::SkinId[3], "CharacterSkinChoose");
    EXPECT_EQ(menuHead(), head(0));
    GameObject& figure = *part(GameplayController::instance->views.menu.figure);
    figure.setActive(false);
    // Becoming active is what makes the figure ask for its outfit; the shop panel is not opened in
    // this test.
    figure.setActive(true);
    EXPECT_EQ(menuHead(), head(3));

    // With the shop gone the figure keeps what it wears.
    save().setKey(StaticVar::SkinId[0], "CharacterSkinChoose");
    // The store now names cell 0 again, but without a shop nothing applies it, so the figure has
    // to keep head 3 and must not fail on the missing instance.
    shop->gameObject().destroy();
    tw.step();
    figure.setActive(false);
    figure.setActive(true);
    EXPECT_EQ(menuHead(), head(3));
}

TEST_F(ShopScene, UnlockingAnOwnedOutfitAgainAppendsItButTheGridShowsItOnce) {
    openShop();
    shop->unlockOutfit("SkinRank1_1");
    shop->unlockOutfit("SkinRank1_1");
    // The stored list is plain text joined with commas and may hold a name twice, so code that
    // counts owned outfits must count different names, not entries.
    EXPECT_EQ(stored("CharacterSkinUnlock"), "Normal,SkinRank1_1,SkinRank1_1");
    // Granting an outfit also puts it on; no separate choice is needed.
    EXPECT_EQ(stored("CharacterSkinChoose"), "SkinRank1_1");
    EXPECT_TRUE(owned(1));
    EXPECT_EQ(wornCells(), std::vector<int>{1});
    EXPECT_EQ(panelPreviewHead(), head(1));
    EXPECT_TRUE(buttons()->activeSelf()) << "two of twelve owned";

    std::vector<int> all;
    // The cells are handed over from the last to the first, so the outcome must not depend on them
    // coming in grid order.
    for (int i = 11; i >= 0; --i) all.push_back(i);
    own(all);
    EXPECT_FALSE(buttons()->activeSelf()) << "nothing left to roll for";
    EXPECT_EQ(talent(), "You have 60% chance to activate bonus 3 damage at the start.");
}

// A disk that fails between owning and wearing a granted outfit leaves the file with neither: the
// grant is one commit. This run goes on with both.
TEST_F(ShopScene, AGrantTheDiskRefusesHalfwayLeavesTheFileAsBeforeIt) {
    std::string error;
    // Reads the rows that are committed in the file before the refusal is set up, to compare with
    // after the grant.
    const auto before = test::committedRows(w.store().file(), error);
    ASSERT_TRUE(before) << error;
    // The first write goes through and the next one is refused. Were the two writes separate
    // commits, the file would now own the outfit without wearing it.
    ASSERT_TRUE(test::refuseWritesAfter(w.store().file(), 1, error)) << error;  // owned, then worn

    shop->unlockOutfit("SkinRank2_3");
    // The rows must match the earlier ones exactly, so the first write was rolled back too. The
    // two reads below see the values of this run instead.
    EXPECT_EQ(test::committedRows(w.store().file(), error), before) << error;
    EXPECT_EQ(stored("CharacterSkinChoose"), "SkinRank2_3");
    EXPECT_EQ(stored("CharacterSkinUnlock"), "Normal,SkinRank2_3");
}

TEST_F(ShopScene, TheBadgeWaitsForTheTutorialThenFollowsEveryGoldChange) {
    // Far above the first price of 300, so only the unfinished tutorial can be what keeps the
    // badge hidden.
    save().setKey(1000, "Gold");
    shop->checkCoin();
    EXPECT_FALSE(badge()->activeSelf()) << "tutorial not finished";

    finishTutorial();
    save().setKey(200, "Gold");
    // A change of nothing leaves the sum at 200 but still makes the shop look at it again, which
    // the direct write above did not do.
    save().changeGold(0);
    EXPECT_FALSE(badge()->activeSelf());
    save().changeGold(100);
    EXPECT_TRUE(badge()->activeSelf()) << "300 covers the first roll";
    tw.stepSeconds(0.3);
    EXPECT_GT(badge()->localScale().x, 1.2f) << "a shown badge beats, whatever the gold does meanwhile";
    // The sum goes from exactly 300, which is enough, to 299, which is not.
    save().changeGold(-1);
    EXPECT_FALSE(badge()->activeSelf());

    // A new start shows the badge 0.2 s after the shop starts.
    save().setKey(300, "Gold");
    load();
    EXPECT_FALSE(badge()->activeSelf());
    // Just past the 0.2 second delay; the check before it shows that the badge does not appear
    // early.
    tw.stepSeconds(0.25);
    EXPECT_TRUE(badge()->activeSelf());
}

// Either of two ad sources may show the video, and the payment must be the same from both. The
// third round shows that a video closed early does not spoil the next one.
TEST_F(ShopScene, TheGoldVideoPaysOnlyForAVideoWatchedToTheEnd) {
    tw.stepSeconds(1.2);  // the ad wrappers have asked for their first videos
    openShop();
    for (const bool watched : {true, false, true}) {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        // Both sources are made ready, so the test does not depend on which of them the shop
        // prefers.
        two.ready = {"rewardedVideo"};
        two.finishWith = watched ? AdShowResult::Finished : AdShowResult::Skipped;
        ASSERT_TRUE(one.lastAd());
        FakeAdObject* video = one.lastAd();
        video->ready = true;
        const int showsOne = video->shows;
        const std::size_t showsTwo = two.shows.size();
        const int before = gold();
        const int receives = sounds("Receive");
        // A copy, because the live list grows when the tap below is reported.
        const auto events = analytics.events;

        tap(*videoButton());
        const bool byOne = video->shows > showsOne;
        // Exactly one source may show a video for one tap; two would risk paying twice.
        ASSERT_EQ(int(byOne) + int(two.shows.size() - showsTwo), 1) << "one video is shown";
        // The second source reports the result set in finishWith by itself, while the first has to
        // be told that its video was completed. For a video closed early that call is left out,
        // and no gold may come.
        if (watched && byOne) video->completeVideo();

        EXPECT_EQ(gold(), before + (watched ? 150 : 0));
        EXPECT_EQ(sounds("Receive") - receives, watched ? 1 : 0);
        std::vector<std::string> expected = events;
        if (watched) expected.push_back("A3_WatchRubyInOutfits");
        EXPECT_EQ(analytics.events, expected);
        EXPECT_TRUE(videoButton()->activeInHierarchy()) << "ready for the next video";
        tw.stepSeconds(0.6);
    }
}

}  // namespace
}  // namespace dd
