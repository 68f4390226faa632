// What the player must read stays readable on every window shape the game supports: no tutorial
// hint lies over the texts of its screen, the board, the duellists or a popup it does not point into,
// the first hints stay in sight long enough to read, the level plates clear the figures, one-line
// texts keep to one line inside their pills, the lost panel says why in one line, the calendar says
// what to do and closes from its card, and the rating dialog's Rate button looks pressable only when
// it is. Rectangles come from the real layout on each shape, text widths from the shipped font at the
// size the renderer draws it; pictures of the screens met are kept under the build folder.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "config/level_carrier.h"
#include "config/save_game.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "platform/testing/recording_url_opener.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_layout.h"
#include "presentation/rate_game.h"
#include "presentation/ui_controller.h"
#include "rewards/gift_meter.h"
#include "scenes/readable_fixture.h"
#include "services/real_time.h"
#include "shop/shop_controller.h"
#include "support/pointer_drag.h"
#include "support/screen_shapes.h"
#include "support/ui_taps.h"
#include "tutorial/tutorial.h"

namespace dd {
namespace {

using Shape = test::WindowShape;

struct ReadablePanels : test::ReadableFixture {
    RecordingUrlOpener browser;

    ReadablePanels() {
        UrlOpener::install(&browser);
        tw.stepSeconds(1.1);  // past the start-up calendar check
    }
    ~ReadablePanels() override { UrlOpener::install(nullptr); }

    SaveGame& save() { return *SaveGame::instance; }
    void tap(const GameObject& o) { test::tap(tw, o); }
    // A tap, then the time pops and the button feedback's touch block need.
    void tapAndSettle(const GameObject& o) {
        tap(o);
        tw.stepSeconds(0.6);
    }

    // Every text switched on under `root` whose box a hint card overlaps.
    std::vector<std::string> textsUnder(const GameObject& card, const GameObject& root) const {
        std::vector<std::string> covered;
        const auto cardBox = test::screenBoxOf(&card);
        if (!cardBox) return {"<the hint has no layout>"};
        std::vector<const GameObject*> todo{&root};
        while (!todo.empty()) {
            const GameObject* o = todo.back();
            todo.pop_back();
            if (!o->activeInHierarchy()) continue;
            const Text* text = o->getComponent<Text>();
            if (const auto box = test::screenBoxOf(o);
                text && !text->text.empty() && box && cardBox->overlaps(*box))
                covered.push_back(o->name() + " \"" + text->text + "\"");
            for (const GameObject* c : o->children()) todo.push_back(c);
        }
        return covered;
    }

    bool shown(ObjectId id) const {
        const GameObject* o = part(id);
        return o && o->activeInHierarchy();
    }

    // What a showing hint draws: its card, and its arrow while that points.
    std::vector<test::ScreenBox> hintBoxes(int step) const {
        std::vector<test::ScreenBox> boxes;
        const GameObject* card = hint(step);
        if (const auto box = test::screenBoxOf(card)) boxes.push_back(*box);
        const GameObject* pointer = card->find("Pointer");
        const GameObject* arrow = pointer ? pointer->child(0) : nullptr;
        if (arrow && arrow->activeInHierarchy())
            if (const auto box = test::screenBoxOf(arrow)) boxes.push_back(*box);
        return boxes;
    }

    // Every showing hint that lies over the card of an open popup other than the one it points into,
    // as "hint N over <popup>".
    std::vector<std::string> hintsOverPopups() const {
        const auto& r = gc->views.rewards;
        const struct {
            ObjectId panel, card;
        } popups[] = {{gc->views.win.panel, gc->views.win.body},
                      {gc->views.lost.panel, gc->views.lost.body},
                      {r.gift.panel, r.gift.card},
                      {r.calendar.panel, r.calendar.card},
                      {r.damage.panel, r.damage.card},
                      {gc->views.pause.panel, gc->views.pause.card}};
        // The hints whose target is a control on a popup.
        const struct {
            int step;
            ObjectId panel;
        } pointInto[] = {{5, gc->views.win.panel}, {10, r.calendar.panel}};
        std::vector<std::string> found;
        for (int step = 0; step <= StaticVar::maxTutorialStep; ++step) {
            if (!hintShows(step)) continue;
            for (const auto& popup : popups) {
                const GameObject* card = part(popup.card);
                if (!card || !card->activeInHierarchy()) continue;
                bool into = false;
                for (const auto& p : pointInto) into = into || (p.step == step && p.panel == popup.panel);
                const test::ScreenBox cardBox = test::requiredBoxOf(card);
                for (const test::ScreenBox& box : hintBoxes(step))
                    if (!into && box.overlaps(cardBox))
                        found.push_back("hint " + std::to_string(step) + " over " + card->parent()->name());
            }
        }
        return found;
    }
};

std::string shapeName(const ::testing::TestParamInfo<Shape>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReadablePanels, ::testing::ValuesIn(test::kLayoutShapes), shapeName);

// The shop's three hints (roll, the roll itself, close) show while the player reads the shop: none
// may lie over its talent line, prices or titles.
TEST_P(ReadablePanels, NoShopHintCoversTheShopsTexts) {
    ShopController* shop = ShopController::instance;
    Tutorial::instance->setTutorial(6);  // back in the menu, the shop opened: the roll is next
    save().changeGold(StaticVar::getCostRoll());
    tapAndSettle(*shop->buttonMenu);
    const GameObject& panel = *shop->skinPanel;

    const auto expectClear = [&](int step) {
        SCOPED_TRACE("hint " + std::to_string(step));
        ASSERT_TRUE(hintShows(step));
        EXPECT_EQ(textsUnder(*hint(step), panel), std::vector<std::string>{});
        // The talent line by name, whatever else the shop shows.
        EXPECT_FALSE(test::requiredBoxOf(hint(step)).overlaps(test::requiredBoxOf(part(shop->view.talent))));
    };
    ASSERT_TRUE(tw.stepUntil([&] { return hintShows(7); }, 60));
    expectClear(7);
    tap(*part(shop->view.roll));
    ASSERT_TRUE(tw.stepUntil([&] { return hintShows(8); }, 60));
    expectClear(8);
    ASSERT_TRUE(tw.stepUntil([&] { return hintShows(9); }, 60 * 10));
    tw.stepSeconds(0.6);  // the roll's last wait, and the shop redrawn with the new outfit
    expectClear(9);
}

// The hints of the menu, the win panel and the calendar leave the texts of their screen clear. The
// steps are met in their order, as a new player meets them.
TEST_P(ReadablePanels, NoHintCoversTheTextsOfItsScreen) {
    const struct {
        int step;
        void (*reach)(ReadablePanels&);  // from the step before's screen to this step's moment
        GameObject* GameplayController::*screen;
    } cases[] = {
        {0, [](ReadablePanels&) {}, &GameplayController::menuPanel},
        {5,
         [](ReadablePanels& t) {
             Tutorial::instance->setTutorial(3);  // the stroke has ended: the win comes next
             t.gc->menuPanel->setActive(false);
             t.gc->win();
         },
         &GameplayController::winPanel},
        {6,
         [](ReadablePanels& t) {
             t.gc->winPanel->setActive(false);
             t.gc->menuPanel->setActive(true);
             Tutorial::instance->setTutorial(5);
         },
         &GameplayController::menuPanel},
        {10,
         [](ReadablePanels& t) {
             Tutorial::instance->setTutorial(9);
             RealTime::instance->secondsOnline = 1623916800;
             RealTime::instance->dateOnline = "17:06:2021";
             t.gc->checkDaily();
         },
         &GameplayController::dailyPanel},
        {11,
         [](ReadablePanels& t) {
             t.tap(*t.part(t.gc->views.rewards.calendar.days[0].cell));  // closes it at once
         },
         &GameplayController::menuPanel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("hint " + std::to_string(c.step));
        c.reach(*this);
        ASSERT_TRUE(tw.stepUntil([&] { return hintShows(c.step); }, 60 * 12));
        tw.stepSeconds(0.6);  // whatever slides in has settled
        EXPECT_EQ(textsUnder(*hint(c.step), *(gc->*c.screen)), std::vector<std::string>{});
    }
}

// The board's hints sit clear of every cell of the board, of the duellists' labels and of the
// archers themselves (each part's whole canvas, horns and all), from the board's arrival to the held
// stroke, as a new player meets them.
TEST_P(ReadablePanels, NoBoardHintCoversTheBoardTheLabelsOrTheArchers) {
    const auto covered = [&](int step) {
        std::vector<std::string> under;
        const test::ScreenBox card = test::requiredBoxOf(hint(step));
        if (gc->blueDotCell(1)) {  // the board and its labels, once built
            const BoardView& board = gc->views.board;
            for (std::size_t i = 0; i < board.cells.size(); ++i)
                if (card.overlaps(test::requiredBoxOf(part(board.cells[i].cell))))
                    under.push_back("cell " + std::to_string(i % board.size + 1) + "," +
                                    std::to_string(i / board.size + 1));
            for (const SideStatusView& side : gc->views.status.sides)
                if (card.overlaps(test::requiredBoxOf(part(side.box)))) under.push_back("a duellist's label");
        }
        if (overlapsAFigure(card)) under.push_back("an archer");
        return under;
    };
    std::vector<std::string> faults;
    bool sawBoardHint = false;
    // Each frame: the board builds and its hints take their places as the steps go by.
    const auto check = [&] {
        for (int step : {1, 2, 3}) {
            if (!hintShows(step)) continue;
            sawBoardHint = sawBoardHint || gc->blueDotCell(1);
            for (const std::string& c : covered(step))
                if (test::noteOnce(faults, "hint " + std::to_string(step) + ": " + c))
                    capture("hint-" + std::to_string(step) + "-covers");
        }
    };
    tap(*part(gc->views.menu.play));
    ASSERT_TRUE(tw.stepUntil(
        [&] {
            check();
            return hintShows(2) && gc->match().isCreateMap();
        },
        60 * 8));
    EXPECT_TRUE(sawBoardHint);
    capture("board-hint");
    const Vec2 start = *ui_layout::screenPoint(*gc->blueDotCell(1));
    tw.pointerDown(start);
    // The start hint stays until it has been read, then the next comes with a poll.
    ASSERT_TRUE(tw.stepUntil(
        [&] {
            check();
            return hintShows(3);
        },
        60 * 3));
    EXPECT_EQ(faults, std::vector<std::string>{});
    tw.pointerUp(start);
}

// While a popup is open no hint lies over it, unless the hint points at a control on it: not the
// archer's hint while the win panel counts up, not the Continue hint once the gift offer covers
// Continue. The first level is played for real, with the gift meter full.
TEST_P(ReadablePanels, NoHintLiesOverAPopupItDoesNotPointInto) {
    save().setKey(GiftMeter::full, "ProcessGiftAccumulation");
    tapAndSettle(*part(gc->views.menu.play));
    ASSERT_TRUE(tw.stepUntil([&] { return gc->match().isCreateMap() && hintShows(2); }, 60 * 5));
    std::vector<Vec2> dots;
    for (int id = 1; id <= 3; ++id) dots.push_back(*ui_layout::screenPoint(*gc->blueDotCell(id)));
    test::dragThrough(tw, dots);

    std::vector<std::string> faults;
    int framesWithContinue = 0;
    ASSERT_TRUE(tw.stepUntil(
        [&] {
            for (std::string& f : hintsOverPopups()) test::noteOnce(faults, std::move(f));
            if (shown(gc->views.win.onward)) ++framesWithContinue;
            return framesWithContinue > 60;
        },
        60 * 20));
    EXPECT_TRUE(shown(gc->views.rewards.gift.panel)) << "the gift offer opens over the win panel";
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// A new player who acts the moment each hint comes in sight has the board's hints (its arrival, the
// start dot) in sight for a second and a half each; Play's hint goes with Play as the menu leaves.
TEST_P(ReadablePanels, TheFirstHintsStayInSightLongEnoughToRead) {
    std::array<double, 3> sight{};
    const auto watchUntil = [&](auto done) {
        return tw.stepUntil(
            [&] {
                for (int step = 0; step < 3; ++step)
                    if (hintShows(step)) sight[static_cast<std::size_t>(step)] += w.time().unscaledDeltaTime;
                return done();
            },
            60 * 10);
    };
    ASSERT_TRUE(watchUntil([&] { return hintShows(0); }));
    tap(*part(gc->views.menu.play));
    ASSERT_TRUE(watchUntil([&] { return hintShows(2); }));
    const Vec2 start = *ui_layout::screenPoint(*gc->blueDotCell(1));
    tw.pointerDown(start);
    ASSERT_TRUE(watchUntil([&] { return !hint(2)->activeSelf(); }));
    for (int step = 1; step < 3; ++step)
        EXPECT_GE(sight[static_cast<std::size_t>(step)], Tutorial::leastOnScreen - 0.05) << "hint " << step;
    tw.pointerUp(start);
}

// Over the board the duellists' level plates sit clear of every figure, horns and all, and of the
// game's own controls, as the figures breathe.
TEST_P(ReadablePanels, TheLevelPlatesClearTheFigures) {
    gc->play();
    const StatusBarView& status = gc->views.status;
    ASSERT_TRUE(tw.stepUntil(
        [&] { return gc->match().isCreateMap() && part(status.sides[1].box)->activeInHierarchy(); }, 60 * 5));
    tw.stepSeconds(1);
    capture("board");
    const std::vector<std::pair<const char*, ObjectId>> controls{
        {"pause", gc->views.pause.button},
        {"level", gc->levelInGame->gameObject().id()},
        {"gold", UIController::instance->goldPos.at(0)->child(0)->id()}};
    std::vector<std::string> faults;
    for (int frame = 0; frame < 90; ++frame) {
        for (std::size_t side = 0; side < status.sides.size(); ++side) {
            const auto plate = test::screenBoxOf(part(status.sides[side].box));
            ASSERT_TRUE(plate);
            std::string fault;
            if (overlapsAFigure(*plate)) fault = "over a figure";
            for (const auto& [name, control] : controls)
                if (const auto c = test::screenBoxOf(part(control)); c && c->overlaps(*plate))
                    fault = std::string("over ") + name;
            if (plate->max.y > static_cast<float>(GetParam().height)) fault = "above the window";
            if (!fault.empty()) test::noteOnce(faults, "plate " + std::to_string(side) + " " + fault);
        }
        tw.step();
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// Every hint and the not-enough-gold notice are one line inside their pill.
TEST_P(ReadablePanels, OneLinePillsKeepTheirTextOnOneLine) {
    for (int step = 0; step <= StaticVar::maxTutorialStep; ++step) {
        SCOPED_TRACE("hint " + std::to_string(step));
        const GameObject* card = hint(step);
        ASSERT_TRUE(card);
        EXPECT_TRUE(fitsOneLine(*card->child(0), *card));
    }
    UIController& ui = *UIController::instance;
    save().changeGold(-save().getKey("Gold", 0));
    ShopController::instance->rollSkin();
    ASSERT_TRUE(ui.noticationTextPanel->activeSelf());
    tw.stepSeconds(1);  // the notice's pop
    EXPECT_TRUE(fitsOneLine(ui.noticationText->gameObject(), *ui.noticationTextPanel));
}

// The pills whose numbers grow hold their longest: the last roll's price, a six-figure balance, the
// last level.
TEST_P(ReadablePanels, GrowingNumbersStayInsideTheirPills) {
    ShopController& shop = *ShopController::instance;
    save().setKey(10, "CountRollSkin");  // ten rolls bought: the eleventh is the dearest
    save().changeGold(999999 - save().getKey("Gold", 0));
    tapAndSettle(*shop.buttonMenu);
    EXPECT_EQ(textAt(shop.view.rollPrice), std::to_string(StaticVar::getCostRoll()));
    EXPECT_TRUE(fitsOneLine(*part(shop.view.rollPrice), *part(shop.view.roll)));
    const GameObject* gold = UIController::instance->goldPos.at(0)->child(0);
    EXPECT_EQ(gold->child(1)->getComponent<Text>()->text, "999999");
    EXPECT_TRUE(fitsOneLine(*gold->child(1), *gold));
    // The result panels' level row: the campaign's last number, left of the multiplier's badge.
    for (const ResultPanelView* view : {&gc->views.win, &gc->views.lost}) {
        GameObject& number = *part(view->levelNumber);
        number.getComponent<Text>()->text = std::to_string(StaticVar::LevelMax + 1);
        const GameObject& badge = *part(view->multiplier)->parent()->parent();
        EXPECT_TRUE(fitsOneLine(number, *number.parent()));
        const auto drawn = measure.footprint(number);
        ASSERT_TRUE(drawn);
        EXPECT_LT(drawn->right, test::requiredBoxOf(&badge).min.x)
            << "the level number runs under its multiplier";
    }
}

// The lost panel says in one line why the duel went the enemy's way and what wins the next, clear
// of every other text it shows; the win panel has no such line.
TEST_P(ReadablePanels, TheLostPanelSaysWhyInOneLine) {
    openLostPanel();
    capture("lost");
    const GameObject* body = part(gc->views.lost.body);
    const GameObject* reason = body->find("Reason");
    ASSERT_TRUE(reason && reason->activeInHierarchy());
    EXPECT_NE(reason->getComponent<Text>()->text.find("more dots"), std::string::npos);
    EXPECT_TRUE(fitsOneLine(*reason, *body));
    const auto drawn = measure.footprint(*reason);
    ASSERT_TRUE(drawn);
    std::vector<const GameObject*> todo{body};
    while (!todo.empty()) {
        const GameObject* o = todo.back();
        todo.pop_back();
        for (const GameObject* c : o->children()) todo.push_back(c);
        const Text* text = o->getComponent<Text>();
        if (o == reason || !text || text->text.empty() || !o->activeInHierarchy()) continue;
        const auto other = measure.footprint(*o);
        if (!other) continue;
        const bool apart = other->right <= drawn->left || drawn->right <= other->left ||
                           other->top <= drawn->bottom || drawn->top <= other->bottom;
        EXPECT_TRUE(apart) << "over \"" << text->text << "\"";
    }
    EXPECT_EQ(part(gc->views.win.body)->find("Reason"), nullptr);
}

// A locked outfit's notice, the longest of them, reads on one line inside its pill.
TEST_P(ReadablePanels, ALockedOutfitsNoticeKeepsToOneLine) {
    ShopController& shop = *ShopController::instance;
    tap(*shop.buttonMenu);
    tw.stepSeconds(1);
    tap(*part(shop.view.cells[5].cell));  // a calendar outfit: the longest way to tell
    tw.stepSeconds(1);                    // the notice's pop
    UIController& ui = *UIController::instance;
    ASSERT_TRUE(ui.noticationTextPanel->activeInHierarchy());
    capture("locked-outfit");
    EXPECT_TRUE(fitsOneLine(ui.noticationText->gameObject(), *ui.noticationTextPanel));
}

// While a day waits the calendar asks for it to be claimed; "come back tomorrow" comes once it is.
// Its close button and the look drawn for it sit on the card, and a press there closes it.
TEST_P(ReadablePanels, TheCalendarSaysWhatToDoAndClosesFromItsCard) {
    const CalendarView& calendar = gc->views.rewards.calendar;
    Tutorial::instance->setTutorial(StaticVar::maxTutorialStep);
    RealTime::instance->secondsOnline = 1623916800;
    RealTime::instance->dateOnline = "17:06:2021";
    gc->checkDaily();
    ASSERT_TRUE(tw.stepUntil([&] { return gc->dailyPanel->activeSelf(); }, 60));
    EXPECT_EQ(textAt(calendar.note), "Tap today's reward to claim it!");

    tap(*part(calendar.days[0].cell));
    tw.stepSeconds(1.1);
    EXPECT_EQ(textAt(calendar.note), "A new reward every day: come back tomorrow!");

    ASSERT_TRUE(tw.stepUntil([&] { return part(calendar.close)->activeSelf(); }, 60 * 5));
    tw.stepSeconds(0.6);  // its pop
    const GameObject* look = part(calendar.card)->find("CloseLook");
    ASSERT_TRUE(look);
    EXPECT_TRUE(look->activeInHierarchy());
    const test::ScreenBox card = test::requiredBoxOf(part(calendar.card));
    EXPECT_TRUE(test::holds(card, test::requiredBoxOf(part(calendar.close))));
    EXPECT_TRUE(test::holds(card, test::requiredBoxOf(look)));
    tap(*look);
    EXPECT_FALSE(gc->dailyPanel->activeSelf());
}

// The last day claimed: nothing is left to come back for.
TEST_P(ReadablePanels, TheCalendarsLastDaySaysAllIsClaimed) {
    const CalendarView& calendar = gc->views.rewards.calendar;
    Tutorial::instance->setTutorial(StaticVar::maxTutorialStep);
    save().setKey(5, "CountEarnDaily");
    save().setKey("16:06:2021", "DateEarnDaily");
    RealTime::instance->secondsOnline = 1623916800;
    RealTime::instance->dateOnline = "17:06:2021";
    gc->checkDaily();
    ASSERT_TRUE(tw.stepUntil([&] { return gc->dailyPanel->activeSelf(); }, 60));
    EXPECT_EQ(textAt(calendar.note), "Tap today's reward to claim it!");
    tap(*part(calendar.days[6].cell));
    tw.stepSeconds(1.1);
    EXPECT_EQ(textAt(calendar.note), "Every reward claimed: well done!");
}

// Rate answers only from four stars on; below that it looks greyed and a press does nothing.
TEST_P(ReadablePanels, RateLooksPressableExactlyWhenItIs) {
    UIController& ui = *UIController::instance;
    LevelCarrier::instance->level = 8;  // a rating level
    ui.checkRateGame();
    ASSERT_TRUE(ui.rateGamePanel->activeSelf());
    tw.stepSeconds(1);  // the card and its stars pop in
    RateGame& rate = *ui.rateGameScript;
    GameObject& accept = rate.acceptButton->gameObject();
    const auto looksPressable = [&] {
        const CanvasGroup* group = accept.getComponent<CanvasGroup>();
        const Color tint = accept.getComponent<Image>()->color;
        return tint == RateGame::kAcceptUsable.tint && (!group || group->alpha == 1);
    };
    EXPECT_TRUE(looksPressable()) << "it opens with five stars lit";
    for (int stars = 1; stars <= 5; ++stars) {
        SCOPED_TRACE(std::to_string(stars) + " stars");
        tapAndSettle(rate.starButton.at(static_cast<std::size_t>(stars - 1))->gameObject());
        EXPECT_EQ(looksPressable(), stars >= 4);
        EXPECT_EQ(rate.acceptButton->interactable, stars >= 4);
    }
    tapAndSettle(rate.starButton.at(2)->gameObject());
    tapAndSettle(accept);
    EXPECT_TRUE(ui.rateGamePanel->activeSelf()) << "a greyed Rate does nothing";
    EXPECT_TRUE(browser.opened().empty());
    tapAndSettle(rate.starButton.at(3)->gameObject());
    tapAndSettle(accept);
    EXPECT_FALSE(ui.rateGamePanel->activeSelf());
    EXPECT_EQ(browser.opened().size(), 1u);
}

}  // namespace
}  // namespace dd
