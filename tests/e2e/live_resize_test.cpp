// A window resized while the game runs: on the menu with a popup open, over a board and in the duel, the
// controls land where a game started at the new size puts them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "duel/gameplay_controller.h"
#include "platform/headless/test_world.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_layout.h"
#include "presentation/ui_controller.h"
#include "support/first_match.h"
#include "support/screen_shapes.h"
#include "support/ui_taps.h"

namespace dd {
namespace {

enum class Moment { Menu, Board, Duel };

using Shape = test::WindowShape;
using Box = test::ScreenBox;

struct Case {
    Moment moment;
    Shape from, to;
    const char* name;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// One run of the game at a window shape, driven to a moment of play.
class Game {
public:
    explicit Game(Shape shape) : tw_(test::windowOptions(shape)) { gc_ = test::startGameplay(tw_); }

    void resize(Shape shape) { w_.input().setScreenSize(shape.width, shape.height); }

    // Started, with the banner up and the menu slid in.
    void toMenu() {
        ASSERT_TRUE(gc_);
        test::waitForMenu(tw_);
    }
    void openSettings() {
        test::tap(tw_, *w_.find("SettingsButton"));
        tw_.stepSeconds(0.8);
        ASSERT_TRUE(UIController::instance->settingPanel->activeInHierarchy());
    }
    void closeSettings() {
        test::tap(tw_, *UIController::instance->settingPanel->find("Close"));
        tw_.stepSeconds(0.8);
    }
    void toBoard() { test::playToFirstBoard(tw_, *gc_); }
    void toDuel() { test::strokeToFirstDuel(tw_, *gc_); }
    void toWinPanel() {
        GameObject* onward = w_.get(gc_->views.win.onward);
        ASSERT_TRUE(tw_.stepUntil([&] { return onward->activeInHierarchy(); }, 60 * 15));
        tw_.stepSeconds(1);
    }
    void settle() { tw_.stepSeconds(0.3); }

    // The controls a player sees at a moment, by name.
    std::vector<std::pair<std::string, std::optional<Box>>> controls(Moment moment) const {
        const MatchViews& v = gc_->views;
        std::vector<std::pair<std::string, std::optional<Box>>> boxes{
            {"banner", test::screenBoxOf(test::bannerStrip(w_))},
            {"gold", test::screenBoxOf(UIController::instance->goldPos[0])}};
        const auto add = [&](std::string name, const GameObject* o) {
            boxes.emplace_back(name, test::screenBoxOf(o));
        };
        if (moment == Moment::Menu) {
            add("Play", w_.get(v.menu.play));
            add("top bar", w_.get(v.menu.topBar));
            add("settings button", w_.find("SettingsButton"));
            add("shop button", w_.find("ShopButton"));
            add("settings Close", UIController::instance->settingPanel->find("Close"));
            return boxes;
        }
        add("pause", w_.get(v.pause.button));
        add("level", w_.find("GameCanvas")->find("InGamePanel/LevelText"));
        add("Hint", w_.get(v.hint.button));
        add("hero's level", w_.get(v.status.sides[0].level));
        add("enemy's level", w_.get(v.status.sides[1].level));
        if (moment == Moment::Board)
            for (int id : {1, 2, 3}) add("dot " + std::to_string(id), gc_->blueDotCell(id));
        return boxes;
    }
    std::vector<std::pair<std::string, std::optional<Box>>> winPanel() const {
        return {{"Continue", test::screenBoxOf(w_.get(gc_->views.win.onward))},
                {"triple", test::screenBoxOf(w_.get(gc_->views.win.tripleVideo))}};
    }

private:
    headless::TestWorld tw_;
    World& w_ = tw_.world();
    GameplayController* gc_ = nullptr;
};

void expectSameBoxes(const std::vector<std::pair<std::string, std::optional<Box>>>& resized,
                     const std::vector<std::pair<std::string, std::optional<Box>>>& fresh) {
    ASSERT_FALSE(fresh.empty());
    constexpr float kSlack = 2;  // pixels
    ASSERT_EQ(resized.size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        const auto& [name, want] = fresh[i];
        const auto& got = resized[i].second;
        ASSERT_TRUE(want && got) << name << " has no rectangle";
        for (const auto& [a, b] : {std::pair{got->min, want->min}, {got->max, want->max}}) {
            EXPECT_NEAR(a.x, b.x, kSlack) << name;
            EXPECT_NEAR(a.y, b.y, kSlack) << name;
        }
    }
}

using Boxes = std::vector<std::pair<std::string, std::optional<Box>>>;

// What a player sees at the case's moment, on the win panel after it, and in the duel behind that panel.
struct Seen {
    Boxes atMoment, winPanel, duelEnd;
};

// One game at a time: the game's services are one of a kind. Started at `start`, resized to the case's
// shape at its moment when that differs.
void play(const Case& c, Shape start, Seen& seen) {
    Game g(start);
    g.toMenu();
    if (c.moment == Moment::Menu) g.openSettings();
    if (c.moment != Moment::Menu) g.toBoard();
    if (c.moment == Moment::Duel) g.toDuel();
    if (::testing::Test::HasFatalFailure()) return;
    g.resize(c.to);
    g.settle();
    seen.atMoment = g.controls(c.moment);

    // What opens after the resize is laid out for the new size too.
    if (c.moment == Moment::Menu) g.closeSettings();
    if (c.moment == Moment::Menu) g.toBoard();
    if (c.moment != Moment::Duel) g.toDuel();
    g.toWinPanel();
    if (::testing::Test::HasFatalFailure()) return;
    seen.winPanel = g.winPanel();
    seen.duelEnd = g.controls(Moment::Duel);
}

struct LiveResize : ::testing::TestWithParam<Case> {};

TEST_P(LiveResize, LaysTheGameOutAsAFreshStartAtTheNewSize) {
    const Case& c = GetParam();
    Seen fresh, resized;
    ASSERT_NO_FATAL_FAILURE(play(c, c.to, fresh));
    ASSERT_NO_FATAL_FAILURE(play(c, c.from, resized));
    expectSameBoxes(resized.atMoment, fresh.atMoment);
    expectSameBoxes(resized.winPanel, fresh.winPanel);
    expectSameBoxes(resized.duelEnd, fresh.duelEnd);
}

using test::kLandscape;
using test::kPortraitPhone;
using test::kTablet;
using test::kTallPhone;

// Each shape reached from one on the other side of 9:16 where there is one, so the interface changes
// from matching the width to matching the height or back.
INSTANTIATE_TEST_SUITE_P(Shapes, LiveResize,
                         ::testing::Values(Case{Moment::Menu, kLandscape, kPortraitPhone, "MenuToPhone"},
                                           Case{Moment::Board, kTallPhone, kPortraitPhone, "BoardToPhone"},
                                           Case{Moment::Duel, kLandscape, kPortraitPhone, "DuelToPhone"},
                                           Case{Moment::Menu, kLandscape, kTallPhone, "MenuToTallPhone"},
                                           Case{Moment::Board, kTablet, kTallPhone, "BoardToTallPhone"},
                                           Case{Moment::Duel, kLandscape, kTallPhone, "DuelToTallPhone"},
                                           Case{Moment::Menu, kTallPhone, kTablet, "MenuToTablet"},
                                           Case{Moment::Board, kTallPhone, kTablet, "BoardToTablet"},
                                           Case{Moment::Duel, kPortraitPhone, kTablet, "DuelToTablet"},
                                           Case{Moment::Menu, kTallPhone, kLandscape, "MenuToLandscape"},
                                           Case{Moment::Board, kPortraitPhone, kLandscape,
                                                "BoardToLandscape"},
                                           Case{Moment::Duel, kTallPhone, kLandscape, "DuelToLandscape"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dd
