#include <gtest/gtest.h>

#include <vector>

#include "duel_scene_fixture.h"
#include "levels/map_data.h"
#include "platform/ads/ad_overlay.h"
#include "support/floating_texts.h"

namespace dd {
namespace {

using test::DuelScene;

using Dots = std::vector<CollectedDot>;
// First value of each pair in the expected lists. The second is the dot's number within its
// colour, counted from 1.
constexpr int kBlue = 0, kBlack = 1;

TEST_F(DuelScene, StartAndMoveRadiiAreStrict) {
    const struct {
        bool move;  // false: a press near dot 1; true: from dot 1 towards dot 2
        float distance;
        bool reached;
    } cases[] = {{false, 0.59f, true}, {false, 0.6f, false}, {true, 0.64f, true}, {true, 0.65f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE((c.move ? "move " : "start ") + std::to_string(c.distance));
        build(0);
        if (!c.move) {
            pressPixel(screenAbove(dot(1), c.distance));
            EXPECT_EQ(gc->isHold(), c.reached);
            EXPECT_EQ(gc->stroke().path(), c.reached ? std::vector<int>{1} : std::vector<int>{});
        } else {
            press(dot(1));
            ASSERT_TRUE(gc->isHold());
            movePixel(screenAbove(dot(2), c.distance));
            EXPECT_EQ(gc->stroke().path(), c.reached ? std::vector<int>({1, 2}) : std::vector<int>{1});
        }
        release();
    }
}

TEST_F(DuelScene, TiesGoToTheDotEarlierInTheMap) {
    finishTutorial();
    build(55);  // blue dots 7 and 9 are neighbours, joined by a segment, and dot 12 joins both
    // The two dots are 0.9 apart, so this point is 0.55 from 7 and 0.35 from 9. Both are within
    // the start radius, and map order decides instead of distance.
    press(toward(dot(7), dot(9), 0.55f));  // nearer to 9
    ASSERT_FALSE(gc->stroke().path().empty());
    EXPECT_EQ(gc->stroke().path().front(), 7);
    // The press frame also reads the hold: the pointer is on 9 as well, one move a frame.
    EXPECT_EQ(gc->stroke().path(), std::vector<int>({7, 9}));
    release();

    build(55);
    press(dot(12));
    // Both dots are within the move radius of 0.65 and both are joined to 12, so the earlier one
    // wins again.
    moveTo(toward(dot(7), dot(9), 0.6f));  // 0.6 from 7, 0.3 from 9
    EXPECT_EQ(gc->stroke().path(), std::vector<int>({12, 7}));
}

TEST_F(DuelScene, CompleteStrokeEndsAtOnceAndRevisitsCollectNothing) {
    finishTutorial();
    build(2);  // the triangle 1-2-3 with one black dot on each side
    press(dot(1));
    moveTo(dot(2));
    moveTo(dot(1));  // back along the segment just drawn: refused
    EXPECT_EQ(gc->stroke().path(), std::vector<int>({1, 2}));
    EXPECT_EQ(boardGroup(1)->childCount(), 1);
    EXPECT_TRUE(dragLine()->activeSelf());
    moveTo(dot(3));
    EXPECT_EQ(shots(), 0);
    moveTo(dot(1));  // closes the triangle; dot 1 is not collected twice

    EXPECT_EQ(shots(), 1);
    EXPECT_EQ(gc->stroke().path(), std::vector<int>({1, 2, 3, 1}));
    EXPECT_EQ(gc->stroke().collected(),
              (Dots{{kBlue, 1}, {kBlack, 1}, {kBlue, 2}, {kBlack, 3}, {kBlue, 3}, {kBlack, 2}}));
    EXPECT_FALSE(gc->isHold());
    EXPECT_EQ(gc->posPointChoose(), nullptr);
    EXPECT_FALSE(dragLine()->activeSelf());
    EXPECT_EQ(boardGroup(1)->childCount(), 3);
    for (GameObject* cell : gc->blueDotCells()) EXPECT_TRUE(lit(cell, 2));
    for (GameObject* cell : gc->blackDotCells()) EXPECT_TRUE(lit(cell, 1));

    // Lifting the finger later, or pressing again, changes nothing.
    release();
    press(dot(2));
    EXPECT_EQ(shots(), 1);
    EXPECT_FALSE(gc->isHold());
    EXPECT_EQ(gc->stroke().path().size(), 4u);
}

TEST_F(DuelScene, UsedSegmentsAreRefusedInBothDirections) {
    build(2);
    press(dot(1));
    moveTo(dot(2));
    moveTo(dot(3));
    ASSERT_EQ(gc->stroke().path(), std::vector<int>({1, 2, 3}));
    // The path 1-2-3 has used two sides of the triangle. Only the third is open, and it may be
    // drawn from either end.
    const struct {
        int from, to;
        bool allowed;
    } cases[] = {{1, 2, false}, {2, 1, false}, {2, 3, false}, {3, 2, false}, {3, 1, true}, {1, 3, true}};
    for (const auto& c : cases)
        EXPECT_EQ(gc->stroke().canDraw(c.from, c.to), c.allowed) << c.from << "-" << c.to;

    build(0);  // the line 1-2-3: no segment joins its ends
    EXPECT_FALSE(gc->stroke().canDraw(1, 3));
    EXPECT_TRUE(gc->stroke().canDraw(2, 1));
}

TEST_F(DuelScene, BlackDotsOfAMoveComeBeforeItsBlueDotInMapOrder) {
    finishTutorial();
    build(8);  // black dots 5 and 6 both lie on the segment 4-3; 6 is the one nearer to 4
    press(dot(4));
    moveTo(dot(3));
    // Black 5 comes before 6 although the finger passes 6 first, because the map's order is used
    // and not the distance along the segment.
    EXPECT_EQ(gc->stroke().collected(), (Dots{{kBlue, 4}, {kBlack, 5}, {kBlack, 6}, {kBlue, 3}}));
    // blackDotCell counts from 0, so dots 5 and 6 are cells 4 and 5. blueDotCell takes the dot's
    // own number.
    EXPECT_TRUE(lit(gc->blackDotCell(4), 1));
    EXPECT_TRUE(lit(gc->blackDotCell(5), 1));
    EXPECT_FALSE(lit(gc->blackDotCell(0), 1));
}

TEST_F(DuelScene, DuringTheTutorialOnlyDotOneStartsAStroke) {
    const struct {
        bool tutorialDone;
        int dot;
        bool starts;
    } cases[] = {{false, 2, false}, {false, 3, false}, {false, 1, true}, {true, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dot) + (c.tutorialDone ? " after the tutorial" : " in the tutorial"));
        if (c.tutorialDone) finishTutorial();
        build(0);
        press(dot(c.dot));
        EXPECT_EQ(gc->isHold(), c.starts);
        release();
    }
}

// A press on a dot the tutorial does not start from draws nothing and says why; after the tutorial
// the same press starts the stroke and says nothing.
TEST_F(DuelScene, APressOnADotThatCannotStartSaysWhyAndDrawsNothing) {
    for (const bool tutorialDone : {false, true}) {
        SCOPED_TRACE(tutorialDone ? "after the tutorial" : "in the tutorial");
        if (tutorialDone) finishTutorial();
        build(0);
        press(dot(2));
        moveTo(dot(3));
        const GameObject* why = test::shownText(*gc->textEffectPool, "NoticeText");
        EXPECT_EQ(why != nullptr, !tutorialDone);
        if (why) {
            EXPECT_EQ(test::textOf(why->child(0))->text, "Start at the ringed dot");
            EXPECT_NEAR(why->position().y, dot(2).y, 0.01f);
        }
        EXPECT_EQ(gc->isHold(), tutorialDone);
        EXPECT_EQ(gc->stroke().path(), tutorialDone ? std::vector<int>({2, 3}) : std::vector<int>{});
        EXPECT_EQ(boardGroup(1)->childCount(), tutorialDone ? 1 : 0);
        EXPECT_EQ(dragLine()->activeSelf(), tutorialDone);
        EXPECT_FALSE(lit(gc->blueDotCell(2), 2) && !tutorialDone);
        release();
        tw.stepSeconds(2);  // the text has gone back into its pool
    }
}

// While the tutorial keeps strokes to dot 1, every board rings dot 1 with its label on a clear side;
// the ring goes while a stroke is drawn, comes back when it is abandoned, and is gone after the tutorial.
TEST_F(DuelScene, TheStartMarkRingsDotOneOfEveryBoardUntilTheTutorialIsDone) {
    GameObject* mark = part(gc->views.board.startMark);
    GameObject* label = part(gc->views.board.startLabel);
    ASSERT_TRUE(mark && label);
    for (int level = 0; level <= kLastMapId; ++level) {
        SCOPED_TRACE("level index " + std::to_string(level));
        build(level);
        ASSERT_TRUE(mark->activeInHierarchy());
        EXPECT_LT((mark->position().xy() - dot(1)).length(), 0.01f);
        // Nothing under the label but empty cells (and the guide lines).
        if (!label->activeSelf()) continue;  // every side taken: the ring alone
        const Vec2 at = label->position().xy();
        std::vector<GameObject*> dots = gc->blueDotCells();
        for (GameObject* black : gc->blackDotCells()) dots.push_back(black);
        for (GameObject* cell : dots) EXPECT_GT((cell->position().xy() - at).length(), 0.5f) << cell->name();
    }

    build(0);  // a row of dots: the label sits below dot 1
    ASSERT_TRUE(label->activeSelf());
    EXPECT_NEAR(label->position().x, dot(1).x, 0.01f);
    EXPECT_LT(label->position().y, dot(1).y - 0.5f);
    press(dot(1));
    EXPECT_FALSE(mark->activeSelf());
    release();  // abandoned: the board waits for a start again
    EXPECT_TRUE(mark->activeSelf());
    press(dot(1));
    moveTo(dot(2));
    release();
    EXPECT_FALSE(mark->activeSelf());

    finishTutorial();
    for (int level : {0, 1, 12}) {
        build(level);
        EXPECT_FALSE(mark->activeSelf()) << "level index " << level;
    }
}

TEST_F(DuelScene, ReleaseAfterAMoveEndsThePartialStroke) {
    build(2);
    press(dot(1));
    moveTo(dot(2));
    release();
    EXPECT_EQ(shots(), 1);
    EXPECT_EQ(gc->stroke().collected(), (Dots{{kBlue, 1}, {kBlack, 1}, {kBlue, 2}}));
    EXPECT_FALSE(dragLine()->activeSelf());

    press(dot(1));  // an ended stroke cannot be resumed
    EXPECT_FALSE(gc->isHold());
    EXPECT_EQ(shots(), 1);
}

TEST_F(DuelScene, LiftingWithoutAMoveLeavesTheBoardReady) {
    finishTutorial();
    build(2);
    press(dot(1));
    ASSERT_TRUE(lit(gc->blueDotCell(1), 2));
    release();
    EXPECT_EQ(shots(), 0);
    EXPECT_FALSE(gc->isHold());
    EXPECT_FALSE(lit(gc->blueDotCell(1), 2));

    press(dot(2));
    EXPECT_TRUE(gc->isHold());
    EXPECT_EQ(gc->stroke().path(), std::vector<int>{2});
    EXPECT_EQ(gc->stroke().collected(), (Dots{{kBlue, 2}}));
}

TEST_F(DuelScene, ABoardRebuiltMidStrokeStartsWithNoStrokeHeld) {
    build(2);
    press(dot(1));
    ASSERT_TRUE(gc->isHold());
    build(2);  // the finger is still down
    EXPECT_FALSE(gc->isHold());
    EXPECT_EQ(gc->posPointChoose(), nullptr);
    moveTo(dot(2));
    EXPECT_TRUE(gc->stroke().path().empty());
    release();
    press(dot(1));
    EXPECT_EQ(gc->stroke().path(), std::vector<int>{1});
}

TEST_F(DuelScene, PressesOverTheInterfaceOrAnAdStartNoStroke) {
    build(0);
    GameObject* pausePanel = w.find("GameCanvas")->find("PausePanel");
    ASSERT_TRUE(pausePanel);

    pausePanel->setActive(true);
    press(dot(1));
    EXPECT_FALSE(gc->isHold());
    release();
    pausePanel->setActive(false);

    const ObjectId ad = AdOverlay::openFullScreen(w, "Ad", "interstitial", false, {});
    tw.step();
    press(dot(1));
    EXPECT_FALSE(gc->isHold());
    release();
    AdOverlay::close(w, ad);
    tw.step();

    press(dot(1));
    EXPECT_TRUE(gc->isHold());
}

}  // namespace
}  // namespace dd
