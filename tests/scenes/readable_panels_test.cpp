// What the player must read stays readable on every window shape the game supports: no tutorial
// hint lies over the shop's texts, one-line pills keep their text on one line inside them, the
// calendar says what to do and closes from its card, and the rating dialog's Rate button looks
// pressable only when it is. Rectangles come from the real layout on each shape, text widths from
// the shipped font at the size the renderer draws it.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "config/level_carrier.h"
#include "config/save_game.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "platform/headless/test_world.h"
#include "platform/resources/settings.h"
#include "platform/testing/recording_url_opener.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_layout.h"
#include "presentation/rate_game.h"
#include "presentation/ui_controller.h"
#include "scenes/scenes.h"
#include "services/real_time.h"
#include "shop/shop_controller.h"
#include "support/fake_sdks.h"
#include "support/text_measure.h"
#include "support/ui_taps.h"
#include "support/view_parts.h"
#include "tutorial/tutorial.h"

namespace dd {
namespace {

struct Shape {
    int width;
    int height;
};
constexpr Shape kShapes[] = {{540, 960}, {540, 1170}, {768, 1024}, {800, 600}};

void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.width << "x" << s.height;
}

headless::TestWorld::Options onScreen(Shape shape) {
    headless::TestWorld::Options o;
    o.screenWidth = shape.width;
    o.screenHeight = shape.height;
    return o;
}

// A screen rectangle as its edges.
struct Box {
    float left, right, bottom, top;
    bool overlaps(const Box& o) const {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
    bool holds(const Box& o) const {
        constexpr float kSlack = 0.5f;  // the renderer's whole-pixel rounding
        return o.left >= left - kSlack && o.right <= right + kSlack && o.bottom >= bottom - kSlack &&
               o.top <= top + kSlack;
    }
};

std::optional<Box> boxOf(const GameObject& o) {
    const auto rect = ui_layout::screenRect(o);
    if (!rect) return std::nullopt;
    const Vec2 a = rect->corner(0, 0), b = rect->corner(1, 1);
    return Box{a.x, b.x, a.y, b.y};
}

struct ReadablePanels : ::testing::TestWithParam<Shape>, test::FakeSdks, test::ViewParts<ReadablePanels> {
    headless::TestWorld tw{onScreen(GetParam())};
    World& w = tw.world();
    GameplayController* gc = nullptr;
    test::TextMeasure measure;
    RecordingUrlOpener browser;

    ReadablePanels() {
        UrlOpener::install(&browser);
        Settings::of(w).set("timePage", "http://127.0.0.1:1/");  // the clock is set by hand below
        registerGameScenes(w);
        w.scenes().loadScene("Gameplay");
        tw.step(2);
        gc = GameplayController::instance;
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

    GameObject* hint(int step) const { return part(Tutorial::instance->view.hints.at(step)); }
    bool hintShows(int step) const {
        const GameObject* card = hint(step);
        const CanvasGroup* group = card ? card->getComponent<CanvasGroup>() : nullptr;
        return card && card->activeInHierarchy() && group && group->alpha > 0;
    }

    // Every text switched on under `root` whose box a hint card overlaps.
    std::vector<std::string> textsUnder(const GameObject& card, const GameObject& root) const {
        std::vector<std::string> covered;
        const auto cardBox = boxOf(card);
        if (!cardBox) return {"<the hint has no layout>"};
        std::vector<const GameObject*> todo{&root};
        while (!todo.empty()) {
            const GameObject* o = todo.back();
            todo.pop_back();
            if (!o->activeInHierarchy()) continue;
            const Text* text = o->getComponent<Text>();
            if (const auto box = boxOf(*o); text && !text->text.empty() && box && cardBox->overlaps(*box))
                covered.push_back(o->name() + " \"" + text->text + "\"");
            for (const GameObject* c : o->children()) todo.push_back(c);
        }
        return covered;
    }

    // Whether a text sits on one line inside its pill, as drawn.
    ::testing::AssertionResult fitsOneLine(const GameObject& text, const GameObject& pill) {
        const auto drawn = measure.footprint(text);
        const auto box = boxOf(pill);
        if (!drawn || !box) return ::testing::AssertionFailure() << text.name() << ": no layout";
        const std::string content = text.getComponent<Text>()->text;
        if (!drawn->oneLine())
            return ::testing::AssertionFailure() << "\"" << content << "\" wraps: " << drawn->lineWidth
                                                 << " px on a line of " << drawn->boxWidth;
        if (!box->holds({drawn->left, drawn->right, drawn->bottom, drawn->top}))
            return ::testing::AssertionFailure() << "\"" << content << "\" runs past its pill";
        return ::testing::AssertionSuccess();
    }
};

std::string shapeName(const ::testing::TestParamInfo<Shape>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReadablePanels, ::testing::ValuesIn(kShapes), shapeName);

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
        EXPECT_FALSE(boxOf(*hint(step))->overlaps(*boxOf(*part(shop->view.talent))));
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

// The pills whose numbers grow hold their longest: the last roll's price, a six-figure balance.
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
    const Box card = *boxOf(*part(calendar.card));
    EXPECT_TRUE(card.holds(*boxOf(*part(calendar.close))));
    EXPECT_TRUE(card.holds(*boxOf(*look)));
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
