/*
 * Plays the match loop on the real game scene: from the menu to a board, on to a result, and then
 * to the next level, a retry or the menu again. The tests act through pointer taps on named
 * buttons, queued keys or direct calls on the controller, then step the world so that timed
 * routines can run. Progress is read from the save's "LevelCampaign" key and from the live
 * LevelCarrier. Both hold an index from zero, while labels and event names show that index plus
 * one. The last tests route analytics into a recorder and compare whole event lists, so an extra,
 * missing or reordered event fails them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "config/developer_options.h"
#include "config/save_game.h"
#include "duel_scene_fixture.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/testing/recording_analytics_sdk.h"
#include "platform/ui/ui_layout.h"
#include "presentation/ui_controller.h"

namespace dd {
namespace {

// The game scene from its start, driven through its buttons.
struct MatchFlow : test::DuelScene {
    // The press and the lift go in separate frames, at the centre of the object's screen
    // rectangle. A whole tap therefore costs two frames and 0.6 s, too long for a test that must
    // act right after the lift. The ASSERT ends only this helper, not the test that called it.
    void tap(const GameObject& o) {
        const auto rect = ui_layout::screenRect(o);
        ASSERT_TRUE(rect) << o.name();
        const Vec2 at = rect->corner(0.5f, 0.5f);
        tw.pointerDown(at);
        tw.step();
        tw.pointerUp(at);
        tw.step();
        tw.stepSeconds(0.6);  // past the button's touch block
    }
    // The name may be a path below the panel, such as "Body/Continue". A name that isn't found
    // fails the test and yields the panel itself, since a reference must refer to something, so
    // the panel has to exist.
    GameObject& button(GameObject* panel, const std::string& name) {
        GameObject* found = panel ? panel->find(name) : nullptr;
        EXPECT_TRUE(found) << name;
        return found ? *found : *panel;
    }
    // The tap's own 0.6 s and one more second give the board time to be built. On return the match
    // accepts a stroke or a direct call of win() or lostPanelOpen().
    void playFromMenu() {
        tap(button(gc->menuPanel, "PlayButton"));
        tw.stepSeconds(1.0);
        ASSERT_TRUE(gc->match().isCreateMap());
    }
    int savedLevel() const { return SaveGame::instance->getKey("LevelCampaign", 0); }
    // A queued release is handled in the next step, so the key's effect can be checked as soon as
    // this returns.
    void releaseKey(Key key) {
        w.input().queueKeyRelease(key);
        tw.step();
    }
};

TEST_F(MatchFlow, PlayFromTheMenuStartsTheSavedLevelAndTheOverlayClears) {
    ASSERT_TRUE(gc->menuPanel && gc->inGamePanel && gc->winPanel && gc->lostPanel);
    EXPECT_TRUE(gc->menuPanel->activeInHierarchy());
    EXPECT_FALSE(gc->inGamePanel->activeInHierarchy());
    EXPECT_FALSE(gc->match().isCreateMap());

    playFromMenu();
    EXPECT_EQ(gc->board().level(), 0);
    EXPECT_EQ(gc->levelInGame->text, "Lv.1");
    EXPECT_FALSE(gc->menuPanel->activeInHierarchy());
    EXPECT_TRUE(gc->inGamePanel->activeInHierarchy());
    tw.stepSeconds(1.0);
    // The overlay came on for the change of screen and is gone again over the board.
    EXPECT_FALSE(UIController::instance->blackBG->activeSelf());

    // A stray second Play (the N shortcut) does not build the level again on top.
    GameObject* guideLines = part(gc->views.board.guideLines);
    // The number of guide lines stands for the number of builds: a second build on top would add
    // children to the same object.
    const int guides = guideLines->childCount();
    gc->play();
    tw.stepSeconds(1.0);
    EXPECT_EQ(guideLines->childCount(), guides);
}

TEST_F(MatchFlow, TheMenuSlidesOutForAMatchAndInAgainOnTheWayHome) {
    finishTutorial();
    GameObject& play = button(gc->menuPanel, "PlayButton");
    GameObject& stand = *part(gc->views.menu.stand);
    GameObject& settings = button(gc->menuPanel, "TopBar/SettingsButton");
    // At rest means Play at y = -580 and the backdrop at x = 0, each within half a unit. Both must
    // hold, so one part still moving is enough to make this false.
    const auto atRest = [&] {
        return std::abs(play.localPosition().y - -580) < 0.5f && std::abs(stand.localPosition().x) < 0.5f;
    };
    tw.stepSeconds(1.0);
    EXPECT_TRUE(atRest());

    tap(play);  // the tap's settling time runs the exit to its end
    EXPECT_LT(play.localPosition().y, -960) << "Play has left the bottom of the screen";
    EXPECT_GT(stand.localPosition().x, 1000) << "the backdrop has uncovered the board";
    tw.stepSeconds(0.5);
    EXPECT_FALSE(settings.activeInHierarchy()) << "the menu's buttons leave with it";

    gc->backMenu();
    // A single frame catches the menu already active but still near the start of its slide; 0.7 s
    // later it must have arrived.
    tw.step();
    EXPECT_TRUE(settings.activeInHierarchy());
    EXPECT_FALSE(atRest()) << "the menu comes back in motion";
    tw.stepSeconds(0.7);
    EXPECT_TRUE(atRest());
}

TEST_F(MatchFlow, OnlyContinueAfterAWinSavesTheNextLevelAndOnlyOnce) {
    finishTutorial();
    playFromMenu();
    gc->win();
    GameObject& next = button(gc->winPanel, "Body/Continue");
    // Continue becomes active only some time after the win, so the test waits for it, for 600
    // steps at most.
    ASSERT_TRUE(tw.stepUntil([&] { return next.activeInHierarchy(); }, 60 * 10));
    EXPECT_EQ(savedLevel(), 0);  // leaving now replays the won level next run

    // The way back is closed while a result is shown.
    gc->backMenu();
    EXPECT_FALSE(gc->menuPanel->activeInHierarchy());

    tap(next);
    // The tap has already moved the level from 0 to 1. If this call counted as well, the save and
    // the carrier would read 2.
    gc->nextMap();  // a second tap on the way out
    EXPECT_EQ(savedLevel(), 1);
    EXPECT_EQ(LevelCarrier::instance->level, 1);
    EXPECT_FALSE(gc->winPanel->activeInHierarchy());
    tw.stepSeconds(0.5);
    ASSERT_TRUE(gc->match().isCreateMap());
    EXPECT_EQ(gc->board().map()->level, 1);
    EXPECT_EQ(gc->levelInGame->text, "Lv.2");
}

TEST_F(MatchFlow, TheLastLevelRepeatsWhenWon) {
    finishTutorial();
    LevelCarrier::instance->level = LevelCarrier::maxLevel;  // as a stored level past it is read
    playFromMenu();
    // The label is the index plus one, so the last index is 1000000.
    EXPECT_EQ(gc->levelInGame->text, "Lv.1000001");
    gc->win();
    GameObject& next = button(gc->winPanel, "Body/Continue");
    ASSERT_TRUE(tw.stepUntil([&] { return next.activeInHierarchy(); }, 60 * 10));
    tap(next);
    // The test set only the carrier, not the save, so finding the last level here shows that
    // Continue wrote it and did not go one past it.
    EXPECT_EQ(savedLevel(), LevelCarrier::maxLevel);
    EXPECT_EQ(LevelCarrier::instance->level, LevelCarrier::maxLevel);
}

TEST_F(MatchFlow, RetryAfterADefeatKeepsTheLevelAndTheMenuComesBackFromPlay) {
    finishTutorial();
    SaveGame::instance->setKey(3, "LevelCampaign");
    // The save and the carrier are set to the same level, so the checks after the retry can tell
    // that neither has moved.
    LevelCarrier::instance->level = 3;
    playFromMenu();
    gc->lostPanelOpen();
    // Refused, because the loss is still on show. The same call further down, made once the
    // retried board is ready, goes through.
    gc->backMenu();
    EXPECT_FALSE(gc->menuPanel->activeInHierarchy());
    GameObject& retry = button(gc->lostPanel, "Body/Continue");
    ASSERT_TRUE(tw.stepUntil([&] { return retry.activeInHierarchy(); }, 60 * 10));
    tap(retry);
    EXPECT_FALSE(gc->lostPanel->activeInHierarchy());
    tw.stepSeconds(0.5);
    ASSERT_TRUE(gc->match().isCreateMap());
    EXPECT_EQ(gc->board().map()->level, 3);
    EXPECT_EQ(savedLevel(), 3);

    gc->backMenu();
    EXPECT_TRUE(gc->menuPanel->activeInHierarchy());
    EXPECT_FALSE(gc->inGamePanel->activeInHierarchy());
    EXPECT_FALSE(gc->match().isCreateMap());
    // Going home also empties the board, so the next Play does not build over old cells.
    EXPECT_EQ(gc->board().blueCells().size(), 0u);
}

// finishTutorial is left out on purpose here: with the tutorial still open, nextMap saves the next
// level and clears the win as usual, but shows the menu where it would otherwise build the next
// board.
TEST_F(MatchFlow, DuringTheTutorialContinueLeadsBackToTheMenu) {
    playFromMenu();
    gc->win();
    gc->nextMap();
    EXPECT_EQ(savedLevel(), 1);
    EXPECT_FALSE(gc->match().isWin());
    EXPECT_TRUE(gc->menuPanel->activeInHierarchy());
    EXPECT_FALSE(gc->inGamePanel->activeInHierarchy());
    EXPECT_FALSE(gc->winPanel->activeInHierarchy());
    // The check waits a second because a build starts with a delay and would not be visible
    // straight after nextMap.
    tw.stepSeconds(1.0);
    EXPECT_FALSE(gc->match().isCreateMap());  // no board is built behind the menu
}

TEST_F(MatchFlow, LeavingForTheMenuWhileTheBoardIsBuiltLeavesNoBoard) {
    // The tap is made by hand because tap() would run 0.6 s further and miss the moment before the
    // build starts.
    const Vec2 play = ui_layout::screenRect(button(gc->menuPanel, "PlayButton"))->corner(0.5f, 0.5f);
    tw.pointerDown(play);
    tw.step();
    tw.pointerUp(play);
    tw.step();
    gc->backMenu();  // before the build starts
    tw.stepSeconds(1.0);
    EXPECT_FALSE(gc->match().isCreateMap());
    EXPECT_TRUE(gc->menuPanel->activeInHierarchy());
    EXPECT_EQ(gc->board().blueCells().size(), 0u);

    // Later, with the board under way but the menu not yet hidden.
    tap(button(gc->menuPanel, "PlayButton"));
    gc->backMenu();
    tw.stepSeconds(1.0);
    EXPECT_TRUE(gc->menuPanel->activeInHierarchy());
    EXPECT_FALSE(gc->inGamePanel->activeInHierarchy());
    EXPECT_FALSE(gc->match().isCreateMap());
}

TEST_F(MatchFlow, TheWayHomeStaysClosedWhileTheDuelRuns) {
    finishTutorial();
    playFromMenu();
    // The board needs this time before it takes a stroke. One segment, from dot 1 to dot 2, is
    // enough for the lift to start the duel.
    tw.stepSeconds(1.5);
    press(dot(1));
    moveTo(dot(2));
    release();
    ASSERT_TRUE(gc->duelRunning());
    gc->backMenu();
    EXPECT_FALSE(gc->menuPanel->activeInHierarchy());
    // A refused way home must leave the board alone too: each blue dot of the map still has its
    // cell.
    EXPECT_EQ(gc->board().blueCells().size(), gc->board().map()->listBlueDot.size());
}

TEST_F(MatchFlow, DeveloperShortcutsOnlyWithTheFlagAndOneAFrame) {
    playFromMenu();
    releaseKey(Key::W);
    EXPECT_FALSE(gc->match().isWin());

    w.system<DeveloperOptions>().enabled = true;
    // B is queued before W, so the win below shows that the shortcuts have a fixed order of their
    // own and do not follow the queue.
    w.input().queueKeyRelease(Key::B);
    w.input().queueKeyRelease(Key::W);
    tw.step();
    EXPECT_TRUE(gc->match().isWin());  // W comes first; B waits for another frame
    EXPECT_FALSE(gc->menuPanel->activeInHierarchy());

    // A shown result closes the way to the menu, so the win has to be left before B can work.
    gc->match().leaveWin();
    releaseKey(Key::B);
    EXPECT_TRUE(gc->menuPanel->activeInHierarchy());
    releaseKey(Key::N);
    tw.stepSeconds(1.0);
    EXPECT_TRUE(gc->match().isCreateMap());
    EXPECT_TRUE(gc->inGamePanel->activeInHierarchy());
}

TEST_F(MatchFlow, TestTimeScaleToggles) {
    gc->testTimeScale();
    EXPECT_EQ(w.time().timeScale, 0);
    gc->testTimeScale();
    EXPECT_EQ(w.time().timeScale, 1);
    // A scale that is neither stopped nor the set pace goes to 1, not to 0.
    w.time().timeScale = 0.5f;
    gc->testTimeScale();
    EXPECT_EQ(w.time().timeScale, 1);

    // At a hurried duel's pace it pauses and brings the pace back, as the pause does.
    UIController::instance->setPace(DuelHurry::kPace);
    gc->testTimeScale();
    EXPECT_EQ(w.time().timeScale, 0);
    gc->testTimeScale();
    EXPECT_EQ(w.time().timeScale, DuelHurry::kPace);
}

TEST_F(MatchFlow, AWinSendsItsEventsInOrderOnce) {
    // The override keeps a pointer to the recorder. Declared after it, the override is destroyed
    // first, so analytics are never routed to a recorder that is gone.
    RecordingAnalyticsSdk sdk;
    AnalyticsSdks::Override route{&sdk};
    finishTutorial();
    LevelCarrier::instance->level = 8;      // level number 9
    gc->changeCountTimePlayInOneSession();  // an earlier match this run
    // Drops whatever the setup sent, so that the list below holds the win's events alone.
    sdk.events.clear();
    gc->win();
    // The match is already won, so this call must add nothing to the list.
    gc->win();
    // Index 8 gives "009". The earlier match counted as the first of the session, which makes this
    // one "Play02".
    EXPECT_EQ(sdk.events, (std::vector<std::string>{"B_PlayWinLv_009", "A5_Play02LvOneSession",
                                                    "A4_CountPlayDone", "A4_PlayWin", "B1_WinPhase2"}));

    sdk.events.clear();
    LevelCarrier::instance->level = 20;
    // Index 20 is level number 21, which has no event of its own, so the loss's list begins with
    // the session count, now at 03. The loss is entered straight over the win still showing.
    gc->board().setLevel(20);
    gc->lostPanelOpen();
    EXPECT_EQ(sdk.events, (std::vector<std::string>{"A5_Play03LvOneSession", "A4_CountPlayDone",
                                                    "A4_PlayLose", "B1_LostPhase4"}));
}

TEST_F(MatchFlow, MilestoneNamesAtTheirBoundaries) {
    RecordingAnalyticsSdk sdk;
    AnalyticsSdks::Override route{&sdk};
    const struct {
        // The level number as the player sees it; the carrier gets one less. Wins have names at 25
        // and 50 where losses have none.
        int number;
        const char* win;  // nullptr: none
        const char* lose;
    } cases[] = {{9, "B_PlayWinLv_009", "B_PlayLoseLv_009"},
                 {20, "B_PlayWinLv_020", "B_PlayLoseLv_020"},
                 {21, nullptr, nullptr},
                 {25, "B_PlayWinLv_025", nullptr},
                 {50, "B_PlayWinLv_050", nullptr},
                 {55, nullptr, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        LevelCarrier::instance->level = c.number - 1;
        sdk.events.clear();
        // The win's event takes its level from the carrier, while the loss's is handed the number.
        gc->logEventWin();
        gc->logEventLose(c.number);
        std::vector<std::string> expected;
        if (c.win) expected.push_back(c.win);
        if (c.lose) expected.push_back(c.lose);
        EXPECT_EQ(sdk.events, expected);
    }

    // Starts of the game scene: the 4th and 14th send nothing, from the 15th on every one.
    const struct {
        // The count stored before this start: 3 makes it the 4th start, 9 the 10th and 14 the
        // 15th.
        int before;
        std::vector<std::string> sent;
    } opens[] = {{0, {"A1_OpenGame_01"}},   {3, {}},
                 {9, {"A1_OpenGame_10"}},   {13, {}},
                 {14, {"A1_OpenGame_Max"}}, {40, {"A1_OpenGame_Max"}}};
    for (const auto& o : opens) {
        SCOPED_TRACE(o.before);
        SaveGame::instance->setKey(o.before, "OpenGameCount");
        sdk.events.clear();
        gc->logOpenGame();
        EXPECT_EQ(sdk.events, o.sent);
        // The count goes up on silent starts as well, or it would stick at the first of them.
        EXPECT_EQ(SaveGame::instance->getKey("OpenGameCount", 0), o.before + 1);
    }

    // Stored counts outside 0..1000000 are corrupt: logged, and counted on from the nearer end.
    const struct {
        // INT_MAX is brought down to 1000000 and stays there, as one more would leave the range.
        // -7 is brought up to 0 and counted on to 1, so it reports a first start. 1000000 itself
        // is valid: nothing is logged, yet it no longer grows.
        int before;
        int after;
        const char* sent;
        bool logged;
    } bounded[] = {{INT_MAX, 1000000, "A1_OpenGame_Max", true},
                   {-7, 1, "A1_OpenGame_01", true},
                   {1000000, 1000000, "A1_OpenGame_Max", false}};
    for (const auto& o : bounded) {
        SCOPED_TRACE(o.before);
        SaveGame::instance->setKey(o.before, "OpenGameCount");
        sdk.events.clear();
        // The error count keeps running across cases, so each case compares the difference.
        const std::size_t errors = log::errorCount();
        gc->logOpenGame();
        EXPECT_EQ(sdk.events, std::vector<std::string>{o.sent});
        EXPECT_EQ(SaveGame::instance->getKey("OpenGameCount", 0), o.after);
        EXPECT_EQ(log::errorCount() - errors, o.logged ? 1u : 0u);
    }
}

}  // namespace
}  // namespace dd
