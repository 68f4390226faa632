#include <gtest/gtest.h>

#include <vector>

#include "duel/hint_scene_fixture.h"
#include "levels/map_solver.h"
#include "support/ui_taps.h"

namespace dd {
namespace {

using HintRun = test::HintScene;

// After the tutorial, by pointer alone: Play, the hint button, a video the network plays to the end,
// the highlight, then the hinted segments and the rest of the stroke, to the win panel.
TEST_F(HintRun, PlayTapHintWatchTheVideoAndFollowItToTheWin) {
    finishTutorial();
    GameObject* play = w.find("PlayButton");
    ASSERT_NE(play, nullptr);
    tap(*play);
    ASSERT_TRUE(
        tw.stepUntil([&] { return gc->match().isCreateMap() && button()->activeInHierarchy(); }, 60 * 3));
    tw.stepSeconds(1.5);  // the talent roll

    tw.stepSeconds(1.2);  // the ad wrappers have asked for their first videos
    two.ready = {"rewardedVideo"};
    two.finishWith = AdShowResult::Finished;
    one.lastAd()->ready = false;
    // Network 2 plays it to the end; a request that picks network 1 finds nothing and says so.
    for (int tries = 0; tries < 20 && two.shows.empty(); ++tries) tap(*button());
    ASSERT_EQ(two.shows.size(), 1u);
    tw.step();
    ASSERT_TRUE(highlighted());
    EXPECT_EQ(events(test::kHintEvent), 1);

    // Nothing drawn yet, so the hinted dots are a stroke from its start; the rest finishes it.
    const std::vector<int> hinted = gc->hintGuide().ahead(gc->stroke());
    const StrokeSolution rest = completeStroke(*gc->board().map(), hinted);
    ASSERT_EQ(rest.status, SolveStatus::Solved) << "the hint leads to a complete stroke";
    press(hinted[0]);
    for (std::size_t i = 1; i < rest.path.size(); ++i) {
        moveTo(rest.path[i]);
        EXPECT_EQ(highlighted(), i + 1 < hinted.size()) << "after dot " << i;
    }
    release();
    EXPECT_FALSE(highlighted());
    GameObject* onward = part(gc->views.win.onward);
    ASSERT_TRUE(tw.stepUntil([&] { return onward->activeInHierarchy(); }, 60 * 15));
    EXPECT_TRUE(gc->match().isWin());
}

}  // namespace
}  // namespace dd
