// Where the notice shows at every window shape: the shop's notice goes with the shop, and a notice on
// the board's screen lies clear of the board, its Hint button and the pause button.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "platform/headless/test_world.h"
#include "platform/sdl/offscreen.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_layout.h"
#include "presentation/ui_controller.h"
#include "shop/shop_controller.h"
#include "support/first_match.h"
#include "support/screen_shapes.h"
#include "support/ui_taps.h"

namespace dd {
namespace {

using Box = test::ScreenBox;
using test::requiredBoxOf;

struct NoticePlace : ::testing::TestWithParam<test::WindowShape> {
    headless::TestWorld tw{test::windowOptions(GetParam())};
    World& w = tw.world();
    std::unique_ptr<OffscreenTarget> target = OffscreenTarget::create(GetParam().width, GetParam().height);
    GameplayController* gc = nullptr;
    UIController* ui = nullptr;

    // A player past the tutorial with too little gold for a roll, on the menu.
    void startGame() {
        test::tutorialFinishedBefore(w.store());
        w.store().setInt("Gold", 100);
        w.store().flush();
        gc = test::startGameplay(tw);
        ui = UIController::instance;
        ASSERT_TRUE(gc && ui && ui->noticationTextPanel);
        tw.stepSeconds(2);
    }

    // Writes the frame for a person to look at.
    void capture(const std::string& screen) {
        ASSERT_TRUE(target);
        target->draw(w);
        const std::filesystem::path folder = std::filesystem::path(DOTDUEL_BINARY_DIR) / "notice-place";
        std::filesystem::create_directories(folder);
        target->savePng(folder / (std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) +
                                  "-" + screen + ".png"));
    }

    bool noticeShown() const { return ui->noticationTextPanel->activeInHierarchy(); }

    // Whether a press at the middle of `o` reaches the notice instead.
    bool noticeTakesPressOn(const GameObject& o) const {
        for (const GameObject* t = w.system<UiEventSystem>().targetAt(test::centreOf(o)); t; t = t->parent())
            if (t == ui->noticationTextPanel) return true;
        return false;
    }
};

TEST_P(NoticePlace, TheShopsNoticeGoesWithTheShopAndNoNoticeCoversTheBoard) {
    startGame();
    ShopController* shop = ShopController::instance;
    ASSERT_TRUE(shop);

    // Roll without the gold: the notice says so, and closing the shop takes it away.
    test::tap(tw, *w.find("ShopButton"));
    tw.stepSeconds(1);
    test::tap(tw, *w.get(shop->view.roll));
    tw.stepSeconds(0.5);
    ASSERT_TRUE(noticeShown());
    capture("shop");
    EXPECT_EQ(ui->noticationText->text,
              "You not enough " + std::to_string(StaticVar::getCostRoll()) + " gold !!!");
    test::tap(tw, *w.get(shop->view.close));
    EXPECT_TRUE(tw.stepUntil([&] { return !noticeShown(); }, 60 * 2))
        << "the shop's notice outlives the shop";
    EXPECT_TRUE(tw.stepUntil([&] { return !shop->skinPanel->activeInHierarchy(); }, 60 * 2));
    tw.stepSeconds(0.5);

    // On the board, a notice lies clear of the board, its Hint button and the pause button, and a
    // press on either button reaches the button.
    test::tap(tw, *w.get(gc->views.menu.play));
    GameObject* hint = w.get(gc->views.hint.button);
    ASSERT_TRUE(tw.stepUntil([&] { return gc->match().isCreateMap() && hint->activeInHierarchy(); }, 60 * 5));
    tw.stepSeconds(1.5);
    EXPECT_FALSE(noticeShown());
    ui->setNoticationText("You not enough 700 gold !!!");
    tw.stepSeconds(0.5);  // popped in
    ASSERT_TRUE(noticeShown());
    capture("board");
    const Box notice = requiredBoxOf(ui->noticationTextPanel);
    Box board = requiredBoxOf(gc->blueDotCell(1));
    for (const CellView& cell : gc->views.board.cells) board = board.merged(requiredBoxOf(w.get(cell.cell)));
    GameObject* pause = w.get(gc->views.pause.button);
    for (const auto& [name, box] :
         {std::pair{"board", board}, {"Hint", requiredBoxOf(hint)}, {"pause", requiredBoxOf(pause)}})
        EXPECT_FALSE(notice.overlaps(box))
            << "the notice " << notice << " lies over the " << name << " " << box;
    EXPECT_FALSE(noticeTakesPressOn(*hint));
    EXPECT_FALSE(noticeTakesPressOn(*pause));
    const Vec2 window{static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
    EXPECT_TRUE(notice.inside(window)) << "the notice " << notice << " leaves the window";
}

INSTANTIATE_TEST_SUITE_P(Shapes, NoticePlace, ::testing::ValuesIn(test::kLayoutShapes), [](const auto& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
});

}  // namespace
}  // namespace dd
