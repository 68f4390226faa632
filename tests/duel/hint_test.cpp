#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duel/hint_scene_fixture.h"
#include "levels/stroke_hint.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"
#include "services/reward_notice.h"

namespace dd {
namespace {

using test::HintScene;
using test::kHintEvent;

TEST_F(HintScene, AWatchedVideoShowsTheNextSegmentUntilTheStrokeFollowsIt) {
    finishTutorial();
    build(5);  // the flag: a stroke must start on dot 1 or 2
    ASSERT_TRUE(button()->activeInHierarchy());
    EXPECT_FALSE(highlighted());

    watchVideo(true, [&] { tap(*button()); });
    tw.step();
    const StrokeHint shown = gc->hintGuide().hint();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown.startOver) << "nothing drawn yet: where to start";
    EXPECT_TRUE(shown.from == 1 || shown.from == 2) << shown.from;
    EXPECT_TRUE(highlighted());
    EXPECT_FALSE(button()->activeSelf()) << "no second hint while one is on show";
    EXPECT_EQ(events(kHintEvent), 1);

    // The segment is drawn from the start dot to the next one, and the runner stays on it.
    GameObject* line = part(hint().line);
    EXPECT_LT((line->position().xy() - dot(shown.from)).length(), 1e-3f);
    EXPECT_NEAR(line->getComponent<RectTransform>()->size.x, 100 * (dot(shown.to) - dot(shown.from)).length(),
                0.5f);
    EXPECT_LT((part(hint().start)->position().xy() - dot(shown.from)).length(), 1e-3f);
    for (int f = 0; f < 40; ++f) {
        tw.step();
        const Vec2 r = part(hint().runner)->position().xy();
        const float along = (r - dot(shown.from)).length() + (dot(shown.to) - r).length();
        ASSERT_NEAR(along, (dot(shown.to) - dot(shown.from)).length(), 0.02f) << "frame " << f;
    }

    // Starting where it says keeps it up; drawing the segment takes it down and offers the button again.
    press(shown.from);
    EXPECT_TRUE(highlighted());
    moveTo(shown.to);
    ASSERT_EQ(gc->stroke().path(), (std::vector<int>{shown.from, shown.to}));
    EXPECT_FALSE(highlighted());
    EXPECT_TRUE(button()->activeSelf());
    EXPECT_EQ(events(kHintEvent), 1) << "one event a hint";
}

TEST_F(HintScene, TheHighlightGoesWhenTheStrokeLeavesIt) {
    finishTutorial();
    build(2);  // the triangle: any dot starts a complete stroke
    watchVideo(true, [&] { tap(*button()); });
    tw.step();
    const StrokeHint shown = gc->hintGuide().hint();
    ASSERT_TRUE(shown && highlighted());
    const int elsewhere = shown.from == 1 ? 2 : 1;
    press(elsewhere);
    EXPECT_FALSE(highlighted());
    release();  // abandoned: the board waits again and a hint may be bought again
    EXPECT_TRUE(button()->activeSelf());

    watchVideo(true, [&] { tap(*button()); });
    tw.step();
    EXPECT_TRUE(highlighted());
    EXPECT_EQ(events(kHintEvent), 2);
    // The duel takes the board away, and the highlight with it.
    press(gc->hintGuide().hint().from);
    moveTo(gc->hintGuide().hint().to);
    release();
    EXPECT_FALSE(gc->match().isCreateMap());
    EXPECT_FALSE(highlighted());
    EXPECT_FALSE(button()->activeSelf());
}

TEST_F(HintScene, NoHintButtonWhileTheTutorialIsOn) {
    build(0);
    EXPECT_FALSE(button()->activeSelf());
    EXPECT_FALSE(gc->hintOffered());
    gc->watchVideoHint();  // even when called directly
    EXPECT_TRUE(two.shows.empty());
    EXPECT_EQ(one.lastAd()->shows, 0);

    finishTutorial();
    tw.step();
    EXPECT_TRUE(button()->activeSelf()) << "the same board once the tutorial is done";
}

TEST_F(HintScene, AVideoThatPaysNothingShowsANoticeAndNoHint) {
    const struct {
        const char* what;
        bool ready;    // a video is there to show
        bool watched;  // it is watched to the end
        RewardVideoMissed::Why why;
    } cases[] = {
        {"closed early", true, false, RewardVideoMissed::Why::ClosedEarly},
        {"none ready", false, false, RewardVideoMissed::Why::NoneReady},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        finishTutorial();
        build(2);
        UIController::instance->noticationTextPanel->setActive(false);
        if (c.ready) {
            watchVideo(c.watched, [&] { tap(*button()); });
        } else {
            two.ready.clear();
            one.lastAd()->ready = false;
            tap(*button());
        }
        tw.step();
        EXPECT_EQ(notice(), std::string(missedVideoText(c.why)));
        EXPECT_FALSE(highlighted());
        EXPECT_FALSE(gc->hintGuide().showing());
        EXPECT_EQ(events(kHintEvent), 0);
        EXPECT_TRUE(button()->activeSelf()) << "the player may try again";
    }
}

}  // namespace
}  // namespace dd
