#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/save_game.h"
#include "duel_scene_fixture.h"
#include "levels/map_solver.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/core/input.h"
#include "platform/testing/recording_analytics_sdk.h"

namespace dd {
namespace {

// One duel on the real game scene from a fresh start, hurried by a tap as the finger lifts or left
// alone: the solver's stroke (whole to win, three quarters of it to lose), or a one-segment one with the
// hero's strength set to win or lose.
struct Duel : test::DuelScene {
    void TestBody() override {}

    struct Outcome {
        double liftToPlaced = 0;      // real seconds from the finger's lift to the panel in place
        double liftToPaid = 0;        // real seconds from the finger's lift to the gold paid
        double gameLiftToPlaced = 0;  // the same in game time
        bool placedRight = false;     // at that moment: the panel shown and the game in its own time again
        std::vector<std::string> events;
        int gold = 0, savedLevel = 0, giftMeter = 0;
    };

    struct Lift {
        double real = 0, game = 0;
    };
    // Builds the board and draws the stroke, along the solver's or its first segment; the time of the
    // lift.
    Lift strokeLifted(int level, bool heroWins, bool solved = false) {
        if (solved) {
            boardReady(level);
            const StrokeSolution solution = solveStroke(*gc->board().map(), gc->strokeStartDot());
            EXPECT_EQ(solution.status, SolveStatus::Solved);
            press(dot(solution.path.front()));
            const std::size_t end = heroWins ? solution.path.size() : solution.path.size() * 3 / 4;
            for (std::size_t i = 1; i < end; ++i) moveTo(dot(solution.path[i]));
            release();
            EXPECT_TRUE(gc->duelRunning());
        } else {
            startDuel(level, heroWins);
        }
        return {w.time().realTime, w.time().time};
    }

    Outcome play(int level, bool heroWins, bool solved, bool hurried) {
        RecordingAnalyticsSdk sdk;
        AnalyticsSdks::Override route{&sdk};
        Outcome out;
        const Lift lift = strokeLifted(level, heroWins, solved);
        const int goldBefore = SaveGame::instance->getKey("Gold", 0);
        if (hurried) {
            hurryTap();
            EXPECT_FLOAT_EQ(w.time().timeScale, DuelHurry::kPace);
        }
        EXPECT_TRUE(tw.stepUntil([&] { return !gc->hurry().accepting(); }, 60 * 30));
        out.liftToPlaced = w.time().realTime - lift.real;
        out.gameLiftToPlaced = w.time().time - lift.game;
        const ResultPanelView& view = gc->views.result(heroWins);
        out.placedRight = part(view.panel)->activeSelf() && w.time().timeScale == 1 && !gc->hurry().hurried();
        EXPECT_EQ(gc->match().isWin(), heroWins);

        // On as the player goes, once the panel has had its say.
        std::optional<double> paid;
        leaveResult([&] {
            if (!paid && SaveGame::instance->getKey("Gold", 0) != goldBefore) paid = w.time().realTime;
        });
        out.liftToPaid = paid.value_or(0) - lift.real;
        out.events = sdk.events;
        out.gold = SaveGame::instance->getKey("Gold", 0);
        out.savedLevel = SaveGame::instance->getKey("LevelCampaign", 0);
        out.giftMeter = gc->giftMeter().value();
        return out;
    }
};

Duel::Outcome playFresh(int level, bool heroWins, bool solved, bool hurried) {
    Duel duel;
    return duel.play(level, heroWins, solved, hurried);
}

struct HurryCase {
    int level;
    bool heroWins;
    bool solved;  // along the solver's stroke, almost every dot flying, or its first segment
    // Today's times from the lift, untouched: to the panel shown and to the gold paid.
    double untouchedLiftToPlaced, untouchedLiftToPaid;
};
// Short strokes won and lost, complete strokes on level numbers 5, 7 and 9, and the campaign's
// biggest board won and lost, whose dot stream is most of its duel.
constexpr HurryCase kCases[] = {{0, true, false, 10.333, 12.767},  {2, false, false, 11.25, 13.433},
                                {12, true, false, 10.333, 12.767}, {4, true, true, 11.617, 14.05},
                                {6, true, true, 11.183, 13.617},   {8, true, true, 12.05, 14.483},
                                {151, true, true, 19.633, 22.067}, {151, false, true, 18.183, 20.367}};

TEST(Hurry, ATapPlaysTheDuelFasterToTheSameResult) {
    for (const HurryCase& c : kCases) {
        SCOPED_TRACE("level index " + std::to_string(c.level) + (c.heroWins ? " won" : " lost"));
        const Duel::Outcome own = playFresh(c.level, c.heroWins, c.solved, false);
        const Duel::Outcome hurried = playFresh(c.level, c.heroWins, c.solved, true);
        EXPECT_TRUE(own.placedRight);
        EXPECT_TRUE(hurried.placedRight);
        // Every part at three times the pace at least; a big board's dot stream faster still, so
        // every duel is over within 4.5 s.
        EXPECT_LE(hurried.liftToPlaced, own.liftToPlaced / DuelHurry::kPace + 4.0 / 60);
        EXPECT_LE(hurried.liftToPlaced, 4.5);
        // The same game time passes, so every timer that counts it (the ads' cooldown) ends alike.
        EXPECT_NEAR(hurried.gameLiftToPlaced, own.gameLiftToPlaced, 0.25);
        EXPECT_NEAR(own.liftToPlaced, c.untouchedLiftToPlaced, 1.5 / 60);
        EXPECT_NEAR(own.liftToPaid, c.untouchedLiftToPaid, 1.5 / 60);
        // Once in place the panel goes at its own pace: the same wait from the panel to the pay.
        EXPECT_NEAR(hurried.liftToPaid - hurried.liftToPlaced, own.liftToPaid - own.liftToPlaced, 1.5 / 60);
        EXPECT_FALSE(own.events.empty());
        EXPECT_EQ(hurried.events, own.events);
        EXPECT_EQ(hurried.gold, own.gold);
        EXPECT_EQ(hurried.savedLevel, own.savedLevel);
        EXPECT_EQ(hurried.giftMeter, own.giftMeter);
    }
}

TEST(Hurry, APauseStopsAHurriedDuelAndItsEndBringsTheHurryBack) {
    Duel duel;
    World& w = duel.w;
    UIController& ui = *UIController::instance;
    // Before the stroke a key hurries nothing.
    duel.finishTutorial();
    w.input().queueKeyRelease(Key::Space);
    duel.tw.step();
    EXPECT_FALSE(duel.gc->hurry().hurried());
    duel.strokeLifted(2, false);
    w.input().queueKeyRelease(Key::Space);
    duel.tw.step();
    ASSERT_TRUE(duel.gc->hurry().hurried());
    EXPECT_FLOAT_EQ(w.time().timeScale, DuelHurry::kPace);

    ui.pause(true);
    const double stopped = w.time().time;
    duel.tw.stepSeconds(3);
    EXPECT_EQ(w.time().time, stopped);
    EXPECT_TRUE(duel.gc->duelRunning());
    ui.pause(false);
    EXPECT_FLOAT_EQ(w.time().timeScale, DuelHurry::kPace);

    ASSERT_TRUE(duel.tw.stepUntil([&] { return !duel.gc->hurry().accepting(); }, 60 * 10));
    EXPECT_TRUE(duel.gc->lostPanel->activeSelf());
    EXPECT_FLOAT_EQ(w.time().timeScale, 1);
    // Later taps and pauses keep the game's own time.
    duel.hurryTap();
    ui.pause(true);
    ui.pause(false);
    EXPECT_FLOAT_EQ(w.time().timeScale, 1);
}

}  // namespace
}  // namespace dd
