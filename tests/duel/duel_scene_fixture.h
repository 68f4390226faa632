#pragma once

#include "support/first_match.h"
#include "support/ui_taps.h"
#include "support/view_parts.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <functional>

#include "config/level_carrier.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "platform/ads/ad_overlay.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_headless.h"
#include "platform/headless/test_world.h"
#include "platform/ui/ui.h"
#include "presentation/rate_game.h"
#include "presentation/ui_controller.h"
#include "tutorial/tutorial.h"

namespace dd::test {

// The game scene as the game assembles it, the camera fitted as at start, and pointer input in
// world terms.
struct DuelScene : ::testing::Test, ViewParts<DuelScene> {
    headless::TestWorld tw;
    World& w = tw.world();
    GameplayController* gc = nullptr;
    Vec2 pointer;

    DuelScene() {
        gc = startGameplay(tw);
        UIController::instance->setOrthographicSize(0.6f);
    }

    // Duels started: each opens with the Receive sound at the end of its first frame.
    int shots() { return dynamic_cast<HeadlessAudio&>(w.system<Audio>().backend()).starts("Receive"); }

    void finishTutorial() { Tutorial::instance->setTutorial(StaticVar::maxTutorialStep); }

    // Runs the board routine for a level index until the board takes a stroke (a frame, 0.1 s and a
    // frame; the flag may still be up from the board before, so wait by time).
    void build(int level) {
        LevelCarrier::instance->level = level;
        gc->initCreateMap();
        tw.stepSeconds(0.2);
        ASSERT_TRUE(gc->match().isCreateMap());
        ASSERT_EQ(gc->board().map()->level, level);
    }
    // Lets the rest of the routine (offer or talent) play out.
    void settle() { tw.stepSeconds(1.5); }

    // A level's board ready for a stroke, as Play leaves it past the tutorial: the result panels open
    // over the stage, no bonus offer over the board, and an interstitial after the last result played
    // out first.
    void boardReady(int level) {
        finishTutorial();
        gc->menuPanel->setActive(false);
        gc->damageOffer() = {};
        ASSERT_NO_FATAL_FAILURE(build(level));
        settle();
        ASSERT_TRUE(tw.stepUntil([&] { return !AdOverlay::fullScreenShowing(w); }, 60 * 10));
    }
    // A duel on one short stroke, the board's first segment, with the hero's strength set so that
    // the stroke wins or loses.
    void startDuel(int level, bool heroWins) {
        ASSERT_NO_FATAL_FAILURE(boardReady(level));
        gc->match().hero().HP = heroWins ? gc->match().enemy().HP : 1;
        const StraightSegment& first = gc->board().map()->listStraightSegment.front();
        press(dot(first.a));
        moveTo(dot(first.b));
        release();
        ASSERT_TRUE(gc->duelRunning());
    }
    // A tap anywhere hurries a duel; this one is at the window's corner.
    void hurryTap() { tapAt(tw, {1, 1}); }
    // On from the result panel as the player goes: the next board after a win, the same after a
    // defeat, once the panel has had its say (a win may ask for a rating, answered "Later").
    // `eachFrame` sees every frame until the panel lets the player on.
    void leaveResult(const std::function<void()>& eachFrame = [] {}) {
        const bool won = gc->match().isWin();
        GameObject* onward = part(gc->views.result(won).onward);
        ASSERT_TRUE(tw.stepUntil(
            [&] {
                eachFrame();
                return onward->activeSelf();
            },
            60 * 15));
        tw.stepSeconds(1);
        if (UIController* ui = UIController::instance; ui->rateGamePanel->activeSelf())
            ui->rateGameScript->RateLater();
        if (won)
            gc->nextMap();
        else
            gc->replayMap();
        ASSERT_TRUE(tw.stepUntil([&] { return gc->match().isCreateMap(); }, 60 * 3));
    }

    Vec2 dot(int id) const { return gc->blueDotCell(id)->position().xy(); }
    static Vec2 toward(Vec2 from, Vec2 to, float d) {
        const Vec2 v = to - from;
        return from + v * (d / v.length());
    }

    // The pixel whose world point, as the controller converts it, lies at least `d` above `centre`
    // and no further than rounding requires: boundary distances are not undercut by float error.
    Vec2 screenAbove(Vec2 centre, float d) const {
        const Camera* cam = gc->mainCam;
        const Vec3 s = cam->worldToScreenPoint({centre.x, centre.y + d, 0});
        Vec2 px{s.x, s.y};
        const auto distance = [&] {
            return (cam->screenToWorldPoint({px.x, px.y, 0}).xy() - centre).length();
        };
        while (distance() < d) px.y = std::nextafter(px.y, 1e9f);
        return px;
    }
    Vec2 screenOf(Vec2 world) const {
        const Vec3 s = gc->mainCam->worldToScreenPoint({world.x, world.y, 0});
        return {s.x, s.y};
    }

    void pressPixel(Vec2 px) {
        pointer = px;
        tw.pointerDown(px);
        tw.step();
    }
    void movePixel(Vec2 px) {
        pointer = px;
        tw.pointerMove(px);
        tw.step();
    }
    void press(Vec2 world) { pressPixel(screenOf(world)); }
    void moveTo(Vec2 world) { movePixel(screenOf(world)); }
    void release() {
        tw.pointerUp(pointer);
        tw.step();
    }

    // The board's layers in drawing order: 0 guide lines, 1 stroke lines, 2 the drag line's holder,
    // 3 the grid.
    GameObject* boardGroup(int i) const {
        const BoardView& board = gc->views.board;
        const std::array layers{board.guideLines, board.strokeLines, board.dragLineHolder, board.grid};
        return i >= 0 && i < static_cast<int>(layers.size()) ? part(layers[static_cast<std::size_t>(i)])
                                                             : nullptr;
    }
    GameObject* dragLine() const { return part(gc->views.board.dragLine); }
    // The view of a grid cell; nullptr for an object off the grid.
    const CellView* cellView(const GameObject* cell) const {
        for (const CellView& view : gc->views.board.cells)
            if (cell && view.cell == cell->id()) return &view;
        return nullptr;
    }
    // Whether a cell's dot (1 black, 2 blue) shows lit.
    bool lit(const GameObject* cell, int visual) const {
        const CellView* view = cellView(cell);
        if (!view) ADD_FAILURE() << "not a grid cell";
        return view && part((visual == 2 ? view->blue : view->black).lit)->activeSelf();
    }
    // A duellist's status (kHeroSide, kEnemySide).
    const SideStatusView& status(int side) const {
        return gc->views.status.sides.at(static_cast<std::size_t>(side));
    }
};

}  // namespace dd::test
