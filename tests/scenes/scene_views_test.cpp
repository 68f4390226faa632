// The named views the scene records point at the places in the tree that the tree's readers by child
// position (and the game's layout notes) expect, so both ways of reaching a part find the same object.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "audio/sound_controller.h"
#include "characters/character_lobby.h"
#include "duel/gameplay_controller.h"
#include "platform/headless/test_world.h"
#include "platform/resources/settings.h"
#include "presentation/ui_controller.h"
#include "scenes/scenes.h"
#include "shop/shop_controller.h"
#include "support/fake_sdks.h"
#include "tutorial/tutorial.h"

namespace dd {
namespace {

// Loads the whole game scene afresh for each test and keeps the two controllers the tests start
// from. FakeSdks is a base, so it is constructed before the world member and destroyed after it.
struct SceneViews : ::testing::Test, test::FakeSdks {
    headless::TestWorld tw;
    World& w = tw.world();
    GameplayController* gc = nullptr;
    ShopController* shop = nullptr;

    SceneViews() {
        // Set before the scene loads, so that code starting up with the scene already finds this
        // address.
        Settings::of(w).set("timePage", "http://127.0.0.1:1/");  // no web clock in these runs
        registerGameScenes(w);
        w.scenes().loadScene("Gameplay");
        tw.step(2);
        // Read after the load and two steps. A constructor cannot use gtest's ASSERT macros, so
        // the tests themselves check these pointers before they use them.
        gc = GameplayController::instance;
        shop = ShopController::instance;
    }

    // One part: its view id and where it sits below a known object, as child positions.
    struct Place {
        std::string part;
        ObjectId id;
        const GameObject* under;
        std::vector<int> path;
    };

    // Follows the path one child at a time: {2, 0} is the first child of the third child, and an
    // empty path gives the start object itself. A null start or a null child stays null to the end
    // instead of being dereferenced.
    static const GameObject* at(const GameObject* o, const std::vector<int>& path) {
        for (int i : path) o = o ? o->child(i) : nullptr;
        return o;
    }

    // Compares object identity, not names. The separate null check matters: a dead id and a path
    // that leads nowhere are both null and would otherwise count as equal. EXPECT rather than
    // ASSERT lets one run report each misplaced part by its label.
    void expectPlaces(const std::vector<Place>& places) const {
        for (const Place& p : places) {
            const GameObject* viewed = w.get(p.id);
            EXPECT_NE(viewed, nullptr) << p.part;
            EXPECT_EQ(viewed, at(p.under, p.path)) << p.part;
        }
    }

    // Takes the head by value, so the caller's path is left as it was and can be extended again:
    // {3, 10, 0} with {1, 0} gives {3, 10, 0, 1, 0}.
    static std::vector<int> join(std::vector<int> head, std::initializer_list<int> tail) {
        head.insert(head.end(), tail);
        return head;
    }
};

// Collects the board's parts and the duellists' labels into one list and compares them together at
// the end. Paths start at PointDotPanel for the board and at stickPos for the labels.
TEST_F(SceneViews, TheBoardAndTheStandSitWhereTheBoardCodeCountsThem) {
    ASSERT_TRUE(gc);
    const BoardView& board = gc->views.board;
    const GameObject* panel = gc->PointDotPanel;
    std::vector<Place> places{{"guide lines", board.guideLines, panel, {0}},
                              {"stroke lines", board.strokeLines, panel, {1}},
                              {"drag line holder", board.dragLineHolder, panel, {2}},
                              {"drag line", board.dragLine, panel, {2, 0}},
                              {"grid", board.grid, panel, {3}}};
    // The row positions below are counted back from the size, so a board of another size stops the
    // test here.
    ASSERT_EQ(board.size, 11);
    for (int y = 1; y <= board.size; ++y)
        for (int x = 1; x <= board.size; ++x) {
            // Cell coordinates start at 1. The lookup can give null, so it is checked before the
            // cell's ids are read.
            const CellView* cell = board.cell(x, y);
            ASSERT_TRUE(cell) << x << "," << y;
            const std::string name = "cell " + std::to_string(x) + "," + std::to_string(y);
            // The 3 is the grid's own position under the panel. On a board of 11, cell 1,1 is at
            // {3, 10, 0} and cell 11,11 is at {3, 0, 10}: y is flipped, x is only shifted to start
            // from 0.
            const std::vector<int> path{3, board.size - y, x - 1};  // rows from the top in the tree
            places.push_back({name, cell->cell, panel, path});
            // Under a cell the marker comes first, then black, then blue; each colour holds its
            // resting look at 0 and its lit look at 1. Swapping two of these siblings in the tree
            // breaks readers that count children.
            places.push_back({name + " marker", cell->marker, panel, join(path, {0})});
            places.push_back({name + " black", cell->black.visual, panel, join(path, {1})});
            places.push_back({name + " black rest", cell->black.rest, panel, join(path, {1, 0})});
            places.push_back({name + " black lit", cell->black.lit, panel, join(path, {1, 1})});
            places.push_back({name + " blue", cell->blue.visual, panel, join(path, {2})});
            places.push_back({name + " blue rest", cell->blue.rest, panel, join(path, {2, 0})});
            places.push_back({name + " blue lit", cell->blue.lit, panel, join(path, {2, 1})});
        }
    // One step off the board on each axis. With cells stored row by row, plain index arithmetic
    // would give -1 for 0,1 and 121 for 1,12, so the lookup has to test the range and answer null.
    EXPECT_EQ(board.cell(0, 1), nullptr);
    EXPECT_EQ(board.cell(1, board.size + 1), nullptr);

    // The side's index also picks its anchor: 0 is the player, 1 the enemy. From there the parts
    // nest one inside the next down to the box, which holds the HP bar and the level side by side.
    for (int side = 0; side < 2; ++side) {
        const SideStatusView& status = gc->views.status.sides[static_cast<std::size_t>(side)];
        const std::string name = side == 0 ? "player " : "enemy ";
        places.push_back({name + "anchor", status.anchor, gc->stickPos, {side}});
        places.push_back({name + "status", status.group, gc->stickPos, {side, 0}});
        places.push_back({name + "status box", status.box, gc->stickPos, {side, 0, 0}});
        places.push_back({name + "HP bar", status.hpBar, gc->stickPos, {side, 0, 0, 0}});
        places.push_back({name + "level", status.level, gc->stickPos, {side, 0, 0, 1}});
    }
    expectPlaces(places);
}

TEST_F(SceneViews, ThePanelsPartsSitWhereTheirRulesCountThem) {
    ASSERT_TRUE(gc && shop);
    std::vector<Place> places{{"menu stand", gc->views.menu.stand, gc->menuPanel, {0}},
                              {"menu figure", gc->views.menu.figure, gc->menuPanel, {0, 0}}};
    // The win and lost panels are held to one table of paths, so a part moved in one of them has
    // to move in the other too.
    for (const auto& [name, view, panel] : {std::tuple{"win ", &gc->views.win, gc->winPanel},
                                            std::tuple{"lost ", &gc->views.lost, gc->lostPanel}}) {
        // The tuple holds a plain character pointer, and two of those cannot be joined with +; the
        // copy makes the labels below possible.
        const std::string n = name;
        places.insert(places.end(), {{n + "body", view->body, panel, {0}},
                                     {n + "level", view->levelNumber, panel, {0, 1, 0, 0}},
                                     {n + "multiplier", view->multiplier, panel, {0, 1, 0, 1, 0, 0}},
                                     {n + "coins", view->coins, panel, {0, 1, 1}},
                                     {n + "bonus", view->bonus, panel, {0, 1, 2}},
                                     {n + "total", view->total, panel, {0, 1, 4}},
                                     {n + "meter", view->meter, panel, {0, 2, 0}},
                                     {n + "meter fill", view->meterFill, panel, {0, 2, 0, 0}},
                                     {n + "meter percent", view->meterPercent, panel, {0, 2, 0, 1}},
                                     {n + "gift video", view->giftVideo, panel, {0, 2, 0, 4, 0}},
                                     {n + "triple video", view->tripleVideo, panel, {0, 2, 0, 4, 1}},
                                     {n + "onward", view->onward, panel, {0, 3}}});
    }

    const CalendarView& calendar = gc->views.rewards.calendar;
    // The close button hangs directly under the panel, outside the branch that holds the days.
    places.push_back({"calendar close", calendar.close, gc->dailyPanel, {0}});
    // Days count from 0 in the view and the tree but from 1 in the labels: "day 7" is days[6], at
    // {1, 1, 6}.
    for (int d = 0; d < CalendarView::kDays; ++d) {
        const DayView& day = calendar.days[static_cast<std::size_t>(d)];
        const std::string n = "day " + std::to_string(d + 1);
        places.insert(places.end(), {{n, day.cell, gc->dailyPanel, {1, 1, d}},
                                     {n + " claimable", day.claimable, gc->dailyPanel, {1, 1, d, 0}},
                                     {n + " reward", day.reward, gc->dailyPanel, {1, 1, d, 1}},
                                     {n + " claimed", day.claimed, gc->dailyPanel, {1, 1, d, 2}},
                                     {n + " not yet", day.notYet, gc->dailyPanel, {1, 1, d, 3}}});
    }
    // The closed gift and its reveal are siblings under the gift, while claim and decline sit in
    // the next branch, at positions 1 and 2.
    const GiftOfferView& gift = gc->views.rewards.gift;
    places.insert(places.end(),
                  {{"gift", gift.gift, gc->processGiftPanel, {1}},
                   {"gift closed", gift.closed, gc->processGiftPanel, {1, 0}},
                   {"gift reveal", gift.reveal, gc->processGiftPanel, {1, 1}},
                   {"gift head", gift.head, gc->processGiftPanel, {1, 1, 0, 0}},
                   {"gift claim", gift.claim, gc->processGiftPanel, {2, 1}},
                   {"gift decline", gift.decline, gc->processGiftPanel, {2, 2}},
                   {"damage text", gc->views.rewards.damage.text, gc->rewardDamagePanel, {0, 0}},
                   {"damage close", gc->views.rewards.damage.close, gc->rewardDamagePanel, {0, 1}},
                   {"damage video", gc->views.rewards.damage.video, gc->rewardDamagePanel, {0, 2}}});
    expectPlaces(places);
}

// Covers parts spread over several owners, so the paths start from different objects: the shop
// panel, the menu button, the menu panel, the settings panel, the tutorial's own object and the
// figures.
TEST_F(SceneViews, TheShopSettingsHintsAndFiguresSitWhereTheirLayoutsPutThem) {
    // Each of these is dereferenced further down, so a missing one must end the test here.
    ASSERT_TRUE(gc && shop && SoundController::instance && UIController::instance && Tutorial::instance);
    const ShopView& view = shop->view;
    const GameObject* panel = shop->skinPanel;
    // The buttons' branch is the sibling right after the one holding the outfit cells: {4, 0, 0,
    // 0, 1} beside {4, 0, 0, 0, 0}. The badge and the menu figure live outside the shop panel.
    std::vector<Place> places{{"preview", view.preview, panel, {3, 0}},
                              {"buttons", view.buttons, panel, {4, 0, 0, 0, 1}},
                              {"roll price", view.rollPrice, panel, {4, 0, 0, 0, 1, 0, 0}},
                              {"video amount", view.videoAmount, panel, {4, 0, 0, 0, 1, 1, 1}},
                              {"talent", view.talent, panel, {5, 1}},
                              {"badge", view.badge, shop->buttonMenu, {0, 2}},
                              {"menu figure", view.menuFigure, gc->menuPanel, {0, 0}}};
    for (int i = 0; i < static_cast<int>(view.cells.size()); ++i) {
        const OutfitCellView& cell = view.cells[static_cast<std::size_t>(i)];
        const std::string n = "outfit " + std::to_string(i);
        // The outfit's index is its position in the list: outfit 2 is at {4, 0, 0, 0, 0, 2}. Its
        // head is one level deeper, inside the owned part, at {4, 0, 0, 0, 0, 2, 0, 0}.
        const std::vector<int> path{4, 0, 0, 0, 0, i};
        places.insert(places.end(), {{n, cell.cell, panel, path},
                                     {n + " owned", cell.owned, panel, join(path, {0})},
                                     {n + " head", cell.head, panel, join(path, {0, 0})},
                                     {n + " worn", cell.worn, panel, join(path, {1})},
                                     {n + " lock", cell.lock, panel, join(path, {2})},
                                     {n + " highlight", cell.highlight, panel, join(path, {3})}});
    }

    const SettingsView& settings = SoundController::instance->settingsView;
    // Rows begin at child 1 of their branch, so rows[0] is "settings row 1", with its off look at
    // {1, 1, 1} and its on look at {1, 1, 2}.
    for (int r = 0; r < static_cast<int>(settings.rows.size()); ++r) {
        const std::string n = "settings row " + std::to_string(r + 1);
        places.push_back({n + " off",
                          settings.rows[static_cast<std::size_t>(r)].off,
                          UIController::instance->settingPanel,
                          {1, r + 1, 1}});
        places.push_back({n + " on",
                          settings.rows[static_cast<std::size_t>(r)].on,
                          UIController::instance->settingPanel,
                          {1, r + 1, 2}});
    }
    // A hint's index in the view is also its child position, so the order of the hints in the tree
    // must follow the view's list.
    const Tutorial& tutorial = *Tutorial::instance;
    for (int i = 0; i < static_cast<int>(tutorial.view.hints.size()); ++i)
        places.push_back({"hint " + std::to_string(i),
                          tutorial.view.hints[static_cast<std::size_t>(i)],
                          &tutorial.gameObject(),
                          {0, i}});
    // Both figures carry a CharacterLobby with a view of its own. They are looked up and asserted
    // here because the component is read at once, before the final comparison could report a dead
    // id.
    for (const GameObject* figure : {w.get(view.preview), w.get(view.menuFigure)}) {
        ASSERT_TRUE(figure);
        const CharacterLobby* lobby = figure->getComponent<CharacterLobby>();
        ASSERT_TRUE(lobby);
        // These paths start from the figure's object itself: the lobby's figure is its first
        // child, and the root is the first child of that.
        places.push_back({"figure", lobby->view.figure, figure, {0}});
        places.push_back({"figure root", lobby->view.root, figure, {0, 0}});
    }
    expectPlaces(places);
}

}  // namespace
}  // namespace dd
