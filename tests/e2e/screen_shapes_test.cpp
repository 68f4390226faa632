// The game at every window shape it supports: the menu, the board and the win panel drawn by the real
// renderer, the layout's rectangles checked against each other and against the picture's pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "duel/gameplay_controller.h"
#include "platform/ads/ad_overlay.h"
#include "platform/headless/test_world.h"
#include "platform/sdl/offscreen.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_layout.h"
#include "presentation/ui_controller.h"
#include "services/real_time.h"
#include "shop/shop_controller.h"
#include "support/first_match.h"
#include "support/loopback_http_server.h"
#include "support/screen_shapes.h"
#include "support/step_until_done.h"
#include "support/time_page.h"
#include "support/ui_taps.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

using Box = test::ScreenBox;
using test::requiredBoxOf;

// The colours the picture must show where the layout puts things.
bool near(Color c, Color want, float tolerance) {
    return std::fabs(c.r - want.r) <= tolerance && std::fabs(c.g - want.g) <= tolerance &&
           std::fabs(c.b - want.b) <= tolerance;
}
bool bannerInk(Color c) {
    return near(c, {0.13f, 0.13f, 0.17f, 1}, 0.06f);
}
bool buttonOrange(Color c) {
    return c.r > 0.85f && c.g > 0.3f && c.g < 0.8f && c.b < 0.4f;
}
bool blueDot(Color c) {
    return near(c, {0.16f, 0.38f, 0.92f, 1}, 0.1f);
}

std::string describe(Color c) {
    const auto b = [](float v) { return std::to_string(std::lround(v * 255)); };
    return b(c.r) + "," + b(c.g) + "," + b(c.b);
}

struct ScreenShapes : ::testing::TestWithParam<test::WindowShape> {
    headless::TestWorld tw{test::windowOptions(GetParam())};
    World& w = tw.world();
    std::unique_ptr<OffscreenTarget> target = OffscreenTarget::create(GetParam().width, GetParam().height);
    GameplayController* gc = nullptr;
    Sprite shot;

    Vec2 window() const {
        return {static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
    }

    // The game as it starts over what an earlier run left, with the simulated ad network's banner up
    // and the menu slid in. Without a time page there is no web clock, so no calendar on top; with
    // one, the game's time waits for its answer, so the start-up daily check sees it.
    void startGame(const std::function<void(KeyValueStore&)>& earlierRun = {},
                   const std::optional<std::string>& timePage = std::nullopt) {
        if (earlierRun) {
            earlierRun(w.store());
            w.store().flush();
        }
        gc = test::startGameplay(tw, timePage.value_or(test::kNoTimePage));
        ASSERT_TRUE(gc);
        if (timePage) {
            ASSERT_TRUE(test::stepHeldUntilDone(tw, [] {
                return RealTime::instance && RealTime::instance->secondsOnline > 0;
            })) << "no answer from the time page";
        }
        test::waitForMenu(tw);
    }

    // Draws the frame, keeps it for the pixel checks and writes it for a person to look at.
    void capture(const std::string& screen) {
        ASSERT_TRUE(target);
        target->draw(w);
        auto picture = target->capture();
        ASSERT_TRUE(picture);
        shot = std::move(*picture);
        const fs::path folder = fs::path(DOTDUEL_BINARY_DIR) / "screen-shapes";
        fs::create_directories(folder);
        target->savePng(folder / (std::string(GetParam().name) + "-" + screen + ".png"));
    }

    Color pixel(Vec2 at) const {
        const int x = std::clamp(static_cast<int>(at.x), 0, shot.width - 1);
        const int y = std::clamp(static_cast<int>(at.y), 0, shot.height - 1);
        return shot.pixel(x, y);
    }

    // Every box lies inside the window and none overlaps another.
    void expectApartInside(const std::vector<std::pair<std::string, Box>>& boxes) const {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(boxes[i].second.inside(window())) << boxes[i].first << " " << boxes[i].second;
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].second.overlaps(boxes[j].second))
                    << boxes[i].first << " " << boxes[i].second << " overlaps " << boxes[j].first << " "
                    << boxes[j].second;
        }
    }

    // The picture shows the banner where the layout says it is: its ink along the strip, clear of
    // its label in the middle.
    void expectBannerDrawn(const Box& banner) const {
        for (const Vec2 uv : {Vec2{0.04f, 0.5f}, Vec2{0.96f, 0.5f}, Vec2{0.5f, 0.08f}})
            EXPECT_TRUE(bannerInk(pixel(banner.at(uv.x, uv.y))))
                << "banner at " << uv.x << "," << uv.y << " shows " << describe(pixel(banner.at(uv.x, uv.y)));
    }

    void expectCoversWindow(const Box& layer) const {
        EXPECT_TRUE(layer.min.x <= 0 && layer.min.y <= 0 && layer.max.x >= window().x &&
                    layer.max.y >= window().y)
            << "the dark layer " << layer << " leaves part of the window bright";
    }
};

TEST_P(ScreenShapes, TheMenuTheBoardAndTheWinPanelStayInTheWindowAndClearOfTheBanner) {
    startGame();

    // The menu: Play, the shop and the settings buttons above the banner, each drawn where it is laid out.
    capture("menu");
    const Box banner = requiredBoxOf(test::bannerStrip(w));
    const Box play = requiredBoxOf(w.get(gc->views.menu.play));
    const Box shop = requiredBoxOf(w.find("ShopButton"));
    const Box settings = requiredBoxOf(w.find("SettingsButton"));
    EXPECT_NEAR(banner.min.y, 0, 0.5f) << "the banner sits at the window's bottom";
    expectApartInside({{"banner", banner}, {"Play", play}, {"shop", shop}, {"settings", settings}});
    expectBannerDrawn(banner);
    for (const auto& [name, box] : {std::pair{"Play", play}, {"shop", shop}})
        EXPECT_TRUE(buttonOrange(pixel(box.at(0.5f, 0.2f))))
            << name << " shows " << describe(pixel(box.at(0.5f, 0.2f)));

    // The board: every cell, the pause button and the banner apart; the dots are drawn at their cells.
    ASSERT_NO_FATAL_FAILURE(test::playToFirstBoard(tw, *gc));
    capture("board");
    Box cells = requiredBoxOf(gc->blueDotCell(1));
    for (const CellView& cell : gc->views.board.cells) cells = cells.merged(requiredBoxOf(w.get(cell.cell)));
    expectApartInside(
        {{"banner", banner}, {"board", cells}, {"pause", requiredBoxOf(w.get(gc->views.pause.button))}});
    expectBannerDrawn(banner);
    for (int id : {1, 2, 3}) {
        const Vec2 at = ui_layout::screenPoint(*gc->blueDotCell(id)).value_or(Vec2{});
        EXPECT_TRUE(blueDot(pixel(at))) << "blue dot " << id << " shows " << describe(pixel(at));
    }
    // No press meant for a cell lands on the banner.
    for (const CellView& cell : gc->views.board.cells) {
        const Vec2 at = requiredBoxOf(w.get(cell.cell)).at(0.5f, 0.5f);
        const GameObject* target = w.system<UiEventSystem>().targetAt(at);
        while (target && target->parent()) target = target->parent();
        EXPECT_FALSE(target && target->name() == AdOverlay::kBannerName)
            << "the banner takes a press at a cell";
    }
    // The lowest row is not under the banner's ink.
    for (const CellView& cell : gc->views.board.cells) {
        const Vec2 at = requiredBoxOf(w.get(cell.cell)).at(0.5f, 0.5f);
        if (at.y < cells.at(0.5f, 0.05f).y) {
            EXPECT_FALSE(bannerInk(pixel(at))) << "a bottom cell shows the banner";
        }
    }

    // The pause panel over the board: its buttons above the banner, its dark layer over the window.
    test::tap(tw, *w.get(gc->views.pause.button));
    tw.stepSeconds(0.8);
    ASSERT_TRUE(w.get(gc->views.pause.panel)->activeInHierarchy());
    capture("pause");
    expectApartInside({{"banner", banner},
                       {"Resume", requiredBoxOf(w.get(gc->views.pause.resume))},
                       {"Menu", requiredBoxOf(w.get(gc->views.pause.home))}});
    expectCoversWindow(requiredBoxOf(w.get(gc->views.pause.panel)));
    test::tap(tw, *w.get(gc->views.pause.resume));
    tw.stepSeconds(0.6);
    ASSERT_FALSE(w.get(gc->views.pause.panel)->activeInHierarchy());

    // The duel's end: the win panel's buttons above the banner, and its dark layer over the whole window.
    test::strokeFirstLevel(tw, *gc);
    GameObject* onward = w.get(gc->views.win.onward);
    ASSERT_TRUE(tw.stepUntil([&] { return onward->activeInHierarchy(); }, 60 * 15));
    tw.stepSeconds(1);
    // The same frame without the dark layer: what the corner shows beneath it.
    const Vec2 corner{1, window().y - 1};
    Image* dark = w.get(gc->views.win.panel)->getComponent<Image>();
    dark->setEnabled(false);
    capture("win-undimmed");
    const Color bright = pixel(corner);
    dark->setEnabled(true);
    capture("win");
    expectApartInside({{"banner", banner},
                       {"Continue", requiredBoxOf(onward)},
                       {"triple", requiredBoxOf(w.get(gc->views.win.tripleVideo))}});
    expectBannerDrawn(banner);
    expectCoversWindow(requiredBoxOf(w.get(gc->views.win.panel)));
    const Color dimmed = pixel(corner);
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, (bright.r + bright.g + bright.b) * 0.6f)
        << "the window's corner shows " << describe(dimmed) << " under the dark layer, " << describe(bright)
        << " without";
}

TEST_P(ScreenShapes, TheLoadingScreenShowsItsTitleAndItsBarInsideTheWindow) {
    registerGameScenes(w);
    w.scenes().loadScene("Loading");
    tw.step(10);
    ASSERT_TRUE(w.find("Canvas"));
    capture("loading");
    const Box title = requiredBoxOf(w.find("Canvas")->find("Title"));
    const Box bar = requiredBoxOf(w.find("Canvas")->find("Track"));
    expectApartInside({{"title", title}, {"bar", bar}});
    // The title's white letters are on the picture, not cut off above it.
    bool white = false;
    for (float u = 0.2f; u < 0.8f && !white; u += 0.01f) {
        const Color c = pixel(title.at(u, 0.5f));
        white = c.r > 0.95f && c.g > 0.95f && c.b > 0.95f;
    }
    EXPECT_TRUE(white) << "no title letters across " << title;
}

TEST_P(ScreenShapes, TheSettingsAndTheShopOpenInsideTheWindowAndClearOfTheBanner) {
    startGame();
    const Box banner = requiredBoxOf(test::bannerStrip(w));

    GameObject* settings = UIController::instance->settingPanel;
    test::tap(tw, *w.find("SettingsButton"));
    tw.stepSeconds(0.8);  // popped in, the touch blocker gone
    ASSERT_TRUE(settings->activeInHierarchy());
    capture("settings");
    expectApartInside({{"banner", banner}, {"settings", requiredBoxOf(settings)}});
    expectBannerDrawn(banner);
    test::tap(tw, *settings->find("Close"));
    tw.stepSeconds(0.8);

    const ShopView& shop = ShopController::instance->view;
    test::tap(tw, *w.find("ShopButton"));
    tw.stepSeconds(1);
    GameObject* close = w.get(shop.close);
    ASSERT_TRUE(close && close->activeInHierarchy());
    capture("shop");
    std::vector<std::pair<std::string, Box>> parts{{"banner", banner},
                                                   {"close", requiredBoxOf(close)},
                                                   {"roll", requiredBoxOf(w.get(shop.roll))},
                                                   {"video", requiredBoxOf(w.get(shop.video))}};
    expectApartInside(parts);
    expectBannerDrawn(banner);
    // Every outfit cell shows in the window too.
    for (const OutfitCellView& cell : shop.cells)
        EXPECT_TRUE(requiredBoxOf(w.get(cell.cell)).inside(window()))
            << "an outfit cell " << requiredBoxOf(w.get(cell.cell));
}

// A returning player past the tutorial, with a day to claim and the gift meter nearly full.
TEST_P(ScreenShapes, TheCalendarAndTheGiftOfferOpenInsideTheWindowAndClearOfTheBanner) {
    test::LoopbackHttpServer timePage;
    timePage.route("/time", {200, test::timePageAnswer(test::kJune17At8Utc)});
    startGame(
        [](KeyValueStore& store) {
            test::tutorialFinishedBefore(store);
            store.setInt("ProcessGiftAccumulation", 95);
        },
        timePage.url("/time"));
    const Box banner = requiredBoxOf(test::bannerStrip(w));

    const CalendarView& calendar = gc->views.rewards.calendar;
    ASSERT_TRUE(tw.stepUntil([&] { return gc->dailyPanel->activeInHierarchy(); }, 60 * 10)) << "no calendar";
    tw.stepSeconds(5.5);  // its close button comes a while after it
    capture("calendar");
    GameObject* close = w.get(calendar.close);
    ASSERT_TRUE(close->activeInHierarchy());
    std::vector<std::pair<std::string, Box>> parts{{"banner", banner}, {"close", requiredBoxOf(close)}};
    for (std::size_t d = 0; d < calendar.days.size(); ++d)
        parts.emplace_back("day " + std::to_string(d + 1), requiredBoxOf(w.get(calendar.days[d].cell)));
    expectApartInside(parts);
    expectBannerDrawn(banner);
    test::tap(tw, *close);
    ASSERT_TRUE(tw.stepUntil([&] { return !gc->dailyPanel->activeInHierarchy(); }, 60 * 6));
    tw.stepSeconds(0.6);

    ASSERT_NO_FATAL_FAILURE(test::playToFirstBoard(tw, *gc));
    test::strokeFirstLevel(tw, *gc);
    const GiftOfferView& gift = gc->views.rewards.gift;
    ASSERT_TRUE(tw.stepUntil([&] { return gc->processGiftPanel->activeInHierarchy(); }, 60 * 15))
        << "no gift";
    tw.stepSeconds(1.5);
    // An interstitial may come between the win and the offer; it counts down and goes.
    ASSERT_TRUE(tw.stepUntil([&] { return !AdOverlay::fullScreenShowing(w); }, 60 * 30));
    tw.stepSeconds(0.5);
    ASSERT_TRUE(gc->processGiftPanel->activeInHierarchy());
    capture("gift");
    expectApartInside({{"banner", banner}, {"card", requiredBoxOf(w.get(gift.card))}});
    for (const ObjectId button : {gift.claim, gift.decline})
        if (GameObject* b = w.get(button); b && b->activeInHierarchy()) {
            EXPECT_TRUE(requiredBoxOf(b).inside(window())) << b->name() << " " << requiredBoxOf(b);
            EXPECT_FALSE(requiredBoxOf(b).overlaps(banner)) << b->name() << " " << requiredBoxOf(b);
        }
    expectBannerDrawn(banner);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapes, ::testing::ValuesIn(test::kLayoutShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dd
