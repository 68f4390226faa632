#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "characters/character_controller.h"
#include "duel_scene_fixture.h"

namespace dd {
namespace {

// The duel after a stroke on level index 2: blue dots 1-2-3 in a triangle, a black dot on each side,
// so the enemy stands at 7. The hero is set to 1 so that only the collected dots decide.
struct Shots : test::DuelScene {
    void SetUp() override {
        finishTutorial();
        build(2);
        settle();
        ASSERT_EQ(gc->match().enemy().HP, 7);
        gc->match().hero().HP = 1;
        ASSERT_TRUE(gc->playerCharacter() && gc->enemyCharacter());
    }
    Image* bar(int side) const { return imageAt(status(side).hpBar); }
    std::string label(int side) const { return textAt(status(side).level); }
    // The arrow that struck a figure sticks in its head and falls with it.
    static bool hasArrow(CharacterController* c) {
        GameObject* head = c->getBoneByName("Head");
        if (!head) return false;
        for (GameObject* child : head->children())
            if (child->name().starts_with("Arrow")) return true;
        return false;
    }
};

TEST_F(Shots, ACompleteStrokeFliesEveryDotToTheHeroAndWins) {
    gc->damageOffer().recordDefeat({5, 9, 8});
    press(dot(1));
    moveTo(dot(2));
    moveTo(dot(3));
    moveTo(dot(1));
    ASSERT_EQ(shots(), 1);
    EXPECT_FALSE(gc->match().isCreateMap());

    // The dots leave the board one by one and each adds a point when it lands.
    tw.stepSeconds(1.5);
    const CellView* first = cellView(gc->blueDotCell(1));
    ASSERT_TRUE(first);
    EXPECT_FALSE(part(first->blue.visual)->activeSelf());
    EXPECT_EQ(gc->match().hero().HP, 1);
    tw.stepSeconds(3.5);
    EXPECT_EQ(gc->match().hero().HP, 7);
    EXPECT_EQ(label(0), "Lv.7");
    for (GameObject* cell : gc->blackDotCells()) {
        const CellView* view = cellView(cell);
        ASSERT_TRUE(view);
        EXPECT_FALSE(part(view->black.visual)->activeSelf());
    }

    ASSERT_TRUE(tw.stepUntil([&] { return gc->enemyCharacter()->isDie; }, 60 * 15));
    EXPECT_TRUE(hasArrow(gc->enemyCharacter()));
    EXPECT_FALSE(gc->playerCharacter()->isDie);
    ASSERT_TRUE(tw.stepUntil([&] { return gc->match().isWin(); }, 60 * 15));
    EXPECT_TRUE(gc->damageOffer().history().empty());  // a win forgets the defeats
    EXPECT_FLOAT_EQ(gc->PointDotPanel->localScale().y, 0);
    EXPECT_FLOAT_EQ(bar(1)->fillAmount, 0);
    EXPECT_FLOAT_EQ(bar(0)->fillAmount, 1);
    EXPECT_FALSE(gc->playerCharacter()->isDie);
    EXPECT_FALSE(gc->duelRunning());
}

// Dots with no idle flight left still count, on the figure as on its label.
TEST_F(Shots, DotsWithoutAFlightStillStrengthenTheHeroAndItsFigure) {
    gc->bowEffectPool = nullptr;
    gc->ArrowEffectPool = nullptr;
    press(dot(1));
    moveTo(dot(2));
    moveTo(dot(3));
    moveTo(dot(1));
    ASSERT_TRUE(tw.stepUntil([&] { return gc->match().hero().HP == 7; }, 60 * 10));
    EXPECT_EQ(gc->playerCharacter()->HP, 7);
    EXPECT_EQ(label(0), "Lv.7");
    ASSERT_TRUE(tw.stepUntil([&] { return gc->match().isWin(); }, 60 * 30));
    EXPECT_EQ(gc->playerCharacter()->HP, 7);
}

TEST_F(Shots, AShortStrokeWoundsTheEnemyWhoShootsBack) {
    press(dot(1));
    moveTo(dot(2));
    release();  // blue 1, black 1, blue 2: 4 against 7
    ASSERT_EQ(shots(), 1);

    // Up to the decision, and the enemy's bar left at 1 - 4/7 before the return shot.
    ASSERT_TRUE(tw.stepUntil([&] { return !gc->damageOffer().history().empty(); }, 60 * 10));
    EXPECT_EQ(gc->damageOffer().history(), (std::vector<PlayRecord>{{2, 7, 4}}));
    ASSERT_TRUE(tw.stepUntil([&] { return bar(1)->fillAmount < 1; }, 60 * 3));
    tw.stepSeconds(0.5);  // the bar's 0.3 s, within the enemy's 1 s before it shoots
    EXPECT_NEAR(bar(1)->fillAmount, 1 - 4.0f / 7, 1e-4);
    EXPECT_FALSE(gc->enemyCharacter()->isDie);

    ASSERT_TRUE(tw.stepUntil([&] { return gc->playerCharacter()->isDie; }, 60 * 10));
    EXPECT_TRUE(hasArrow(gc->playerCharacter()));
    EXPECT_TRUE(hasArrow(gc->enemyCharacter()));
    ASSERT_TRUE(tw.stepUntil([&] { return gc->match().isLost(); }, 60 * 10));
    EXPECT_FLOAT_EQ(bar(0)->fillAmount, 0);
    EXPECT_FALSE(gc->enemyCharacter()->isDie);
}

// Both arrows of a lost duel stick where they landed: taking the head as parent must not move them.
TEST_F(Shots, ArrowsPointWhereTheyFlyAndStayWhereTheyLand) {
    press(dot(1));
    moveTo(dot(2));
    release();
    struct Flight {
        ObjectId id;
        Vec3 last;
        bool stuck = false;
    };
    std::vector<Flight> arrows;
    ASSERT_TRUE(tw.stepUntil(
        [&] {
            for (GameObject* a : gc->arrowPos->children())
                if (std::none_of(arrows.begin(), arrows.end(),
                                 [a](const Flight& f) { return f.id == a->id(); }))
                    arrows.push_back({a->id(), a->position()});
            for (Flight& f : arrows) {
                GameObject* a = w.get(f.id);
                if (!a || f.stuck) continue;
                if (a->parent() != gc->arrowPos) {
                    f.stuck = true;
                    EXPECT_LT((a->position() - f.last).length(), 0.1f) << a->parent()->name();
                    EXPECT_LT((a->position() - a->parent()->position()).length(), 1.5f);
                } else if (const Vec3 step = a->position() - f.last; step.length() > 0.01f) {
                    // In flight the drawn point leads: the art's +x runs along this frame's travel.
                    const GameObject& art = *a->child(0);
                    const Vec3 nose = art.transformPoint({1, 0, 0}) - art.position();
                    const float along =
                        (nose.x * step.x + nose.y * step.y) / (nose.xy().length() * step.xy().length());
                    EXPECT_GT(along, 0.95f);
                }
                f.last = a->position();
            }
            return arrows.size() == 2 && arrows[0].stuck && arrows[1].stuck;
        },
        60 * 20));
}

TEST_F(Shots, AHeadStartTurnsTheShortStrokeIntoAWin) {
    gc->match().hero().HP = 1 + 3;  // a map's "Bonus" of 3, as the board routine gives it
    press(dot(1));
    moveTo(dot(2));
    release();  // 4 + 3 against 7
    ASSERT_TRUE(tw.stepUntil([&] { return gc->enemyCharacter()->isDie; }, 60 * 15));
    ASSERT_TRUE(tw.stepUntil([&] { return gc->match().isWin(); }, 60 * 15));
    EXPECT_EQ(gc->match().hero().HP, 7);
    EXPECT_FALSE(gc->match().isLost());
    EXPECT_TRUE(gc->damageOffer().history().empty());
}

// A figure destroyed under the duel (the board rebuilt or left while it plays) ends the duel quietly,
// whatever step it is at: no shot at a missing target, no fall, no result. Run under ASan this also
// proves nothing touches the dead figure afterwards.
TEST_F(Shots, AFigureDestroyedMidDuelEndsItQuietly) {
    const struct {
        const char* moment;
        int side;
        std::function<bool(Shots&)> reached;
    } cases[] = {
        {"a dot in flight", kEnemySide, [](Shots& t) { return t.gc->match().hero().HP > 1; }},
        {"the hero's arrow in the air", kEnemySide,
         [](Shots& t) { return t.gc->arrowPos->childCount() == 1; }},
        {"the return shot on its way", kHeroSide, [](Shots& t) { return t.gc->arrowPos->childCount() == 1; }},
        {"the hero fallen, before the panel", kEnemySide,
         [](Shots& t) { return t.gc->playerCharacter()->isDie; }},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        if (!std::exchange(first, false)) {
            gc->damageOffer() = {};  // no damage-bonus offer over the next board
            SetUp();                 // which builds with both figures as usual
        }
        press(dot(1));
        moveTo(dot(2));
        release();  // a defeat: the enemy shoots back
        if (c.side == kHeroSide) {
            ASSERT_TRUE(tw.stepUntil([&] { return bar(kEnemySide)->fillAmount < 1; }, 60 * 15));
        }
        ASSERT_TRUE(tw.stepUntil([&] { return c.reached(*this); }, 60 * 15));
        GameObject& figure = gc->character(c.side)->gameObject();
        figure.setParent(nullptr);
        figure.destroy();
        tw.step();
        EXPECT_EQ(gc->character(c.side), nullptr);
        EXPECT_TRUE(tw.stepUntil([&] { return !gc->duelRunning(); }, 60 * 2));
        tw.stepSeconds(5);
        EXPECT_FALSE(gc->match().isWin() || gc->match().isLost());
        EXPECT_FALSE(gc->lostPanel->activeSelf());
    }
}

TEST_F(Shots, TheBarReachesItsEndWithAZeroFrameTimeOrDuration) {
    Image* image = bar(0);
    for (const auto& [scale, time] : {std::pair{0.0f, 0.3f}, std::pair{1.0f, 0.0f}, std::pair{1.0f, 0.3f}}) {
        SCOPED_TRACE(std::to_string(scale) + " " + std::to_string(time));
        w.time().timeScale = scale;
        image->fillAmount = 1;
        gc->startRoutine(gc->setEffectHP(image, 1, 0.25f, time));
        tw.step(time > 0 && scale > 0 ? 40 : 3);
        EXPECT_FLOAT_EQ(image->fillAmount, 0.25f);
    }
    w.time().timeScale = 1;
}

}  // namespace
}  // namespace dd
