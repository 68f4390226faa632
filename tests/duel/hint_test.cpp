#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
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

// The highlight's segments as drawn: each active line from where it starts to where it ends.
std::vector<std::pair<Vec2, Vec2>> drawnSegments(const GameObject& highlight) {
    std::vector<std::pair<Vec2, Vec2>> out;
    for (const GameObject* line : highlight.children()) {
        if (line->name() != "HintLine" || !line->activeSelf()) continue;
        const Vec2 a = line->position().xy();
        const float length = line->getComponent<RectTransform>()->size.x / 100;
        const float turn = line->eulerAngles().z * kDegToRad;
        out.emplace_back(a, a + Vec2{std::cos(turn), std::sin(turn)} * length);
    }
    return out;
}

TEST_F(HintScene, AWatchedVideoShowsTheNextSegmentsUntilTheStrokeHasDrawnThem) {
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

    // Every hinted segment is drawn from dot to dot in order, the start mark on the first dot, and the
    // runner travels them all, start to end, and round again.
    const std::vector<int> ahead = gc->hintGuide().ahead(gc->stroke());
    ASSERT_GE(ahead.size(), 4u) << "three segments at least";
    ASSERT_EQ(ahead[0], shown.from);
    const auto expectDrawn = [&](std::size_t first) {
        const auto segments = drawnSegments(*part(hint().highlight));
        ASSERT_EQ(segments.size(), ahead.size() - 1 - first);
        for (std::size_t i = 0; i < segments.size(); ++i) {
            EXPECT_LT((segments[i].first - dot(ahead[first + i])).length(), 1e-3f) << "segment " << i;
            EXPECT_LT((segments[i].second - dot(ahead[first + i + 1])).length(), 0.01f) << "segment " << i;
        }
        EXPECT_LT((part(hint().start)->position().xy() - dot(ahead[first])).length(), 1e-3f);
    };
    expectDrawn(0);
    std::size_t nearest = 0;  // the hinted dot the runner passed last
    bool reachedTheEnd = false, cameRound = false;
    for (int f = 0; f < 60 * 6 && !cameRound; ++f) {
        tw.step();
        const Vec2 r = part(hint().runner)->position().xy();
        float off = 1e9f;
        for (std::size_t i = 0; i + 1 < ahead.size(); ++i) {
            const Vec2 a = dot(ahead[i]), b = dot(ahead[i + 1]);
            off = std::min(off, (r - a).length() + (b - r).length() - (b - a).length());
        }
        ASSERT_LT(off, 0.02f) << "the runner left the hinted segments on frame " << f;
        for (std::size_t i = nearest + 1; i < ahead.size(); ++i)
            if ((r - dot(ahead[i])).length() < 0.15f) nearest = i;
        reachedTheEnd = reachedTheEnd || nearest == ahead.size() - 1;
        cameRound = reachedTheEnd && (r - dot(ahead[0])).length() < 0.15f;
    }
    EXPECT_TRUE(reachedTheEnd) << "the runner stopped short, after dot " << ahead[nearest];
    EXPECT_TRUE(cameRound) << "the runner does not go round again";

    // Starting where it says keeps it up; each hinted segment drawn takes that one down, the last one
    // the whole highlight, and the button is offered again.
    press(shown.from);
    EXPECT_TRUE(highlighted());
    expectDrawn(0);
    for (std::size_t i = 1; i + 1 < ahead.size(); ++i) {
        moveTo(ahead[i]);
        ASSERT_TRUE(highlighted()) << "after dot " << ahead[i];
        expectDrawn(i);
    }
    moveTo(ahead.back());
    ASSERT_EQ(gc->stroke().path(), ahead);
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
