// What the player reads, checked on the drawn picture at every window shape the game supports: the
// gift bar's percentage against the bar, the settings behind their dark layer, the menu's entrance
// without a seam. Pictures are kept under the build folder for a person.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/save_game.h"
#include "duel/gameplay_controller.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"
#include "rewards/gift_meter.h"
#include "scenes/readable_fixture.h"
#include "support/screen_shapes.h"
#include "support/ui_taps.h"

namespace dd {
namespace {

// WCAG's relative luminance of an sRGB colour and the contrast ratio of two of them.
float luminance(Color c) {
    const auto linear = [](float v) {
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}
float contrast(float a, float b) {
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

Color at(const Sprite& picture, int x, int y) {
    return picture.pixel(std::clamp(x, 0, picture.width - 1), std::clamp(y, 0, picture.height - 1));
}

struct ReadableScreens : test::ReadableFixture {};

// Where a text's glyphs are drawn: the pixels that change when the text is taken away, with the
// colour of each with and without it.
struct Glyphs {
    std::vector<Color> inked, bare;
};

// The percentage is read against the bar wherever the fill ends: the meter stored at each value and
// a loss shown by the game, each pixel of its letters against the same pixel drawn without them, by
// WCAG's contrast ratio for text.
TEST_P(ReadableScreens, TheGiftBarsPercentageReadsAgainstTheBar) {
    const ResultPanelView& lost = gc->views.lost;
    for (const int value : {0, 30, 50, 70, 100}) {
        SCOPED_TRACE(std::to_string(value) + "%");
        SaveGame::instance->setKey(value, "ProcessGiftAccumulation");
        openLostPanel();
        if (value >= GiftMeter::full) {
            // A full meter opens the gift offer over the panel: the meter is read as it was just before.
            GameObject* offer = part(gc->views.rewards.gift.panel);
            ASSERT_TRUE(offer && offer->activeSelf());
            offer->setActive(false);
        }
        Text& percent = *part(lost.meterPercent)->getComponent<Text>();
        ASSERT_EQ(percent.text, std::to_string(value) + "%");
        const test::ScreenBox box = test::requiredBoxOf(part(lost.meterPercent));
        const Sprite inked = capture("gift-bar-" + std::to_string(value));
        const std::string shown = percent.text;
        percent.text.clear();
        const Sprite bare = capture("gift-bar-bare");
        percent.text = shown;

        Glyphs glyphs;
        float strongest = 0;
        for (int y = static_cast<int>(box.min.y); y < static_cast<int>(box.max.y); ++y)
            for (int x = static_cast<int>(box.min.x); x < static_cast<int>(box.max.x); ++x) {
                const Color a = at(inked, x, y), b = at(bare, x, y);
                const float change = std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
                strongest = std::max(strongest, change);
                if (change > 0.05f) {
                    glyphs.inked.push_back(a);
                    glyphs.bare.push_back(b);
                }
            }
        ASSERT_GT(glyphs.inked.size(), 20u) << "no letters drawn";
        // The letters' own colour: their fully inked middles, not the blended edges.
        float ink = 0;
        int middles = 0;
        for (std::size_t i = 0; i < glyphs.inked.size(); ++i) {
            const Color a = glyphs.inked[i], b = glyphs.bare[i];
            if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) >= 0.8f * strongest) {
                ink += luminance(a);
                ++middles;
            }
        }
        ink /= static_cast<float>(middles);
        // The bar under the letters, all of it but its brightest twentieth (the anti-aliased rim).
        std::vector<float> ratios;
        for (const Color b : glyphs.bare) ratios.push_back(contrast(ink, luminance(b)));
        std::sort(ratios.begin(), ratios.end());
        EXPECT_GE(ratios[ratios.size() / 20], 4.5f);

        // The loss played again, for the next value's result.
        gc->replayMap();
        ASSERT_TRUE(tw.stepUntil([&] { return !part(lost.panel)->activeSelf() && gc->match().isCreateMap(); },
                                 60 * 5));
    }
}

// The settings open behind a dark layer over the whole window, as every popup does, and it goes
// with them.
TEST_P(ReadableScreens, TheSettingsOpenBehindTheirDarkLayer) {
    tw.stepSeconds(1.5);
    const Sprite menu = capture("menu");
    const int right = GetParam().width - 1, top = GetParam().height - 1;
    const std::vector<std::pair<int, int>> corners{{0, 0}, {right, 0}, {0, top}, {right, top}};
    const auto brightness = [](Color c) { return c.r + c.g + c.b; };
    test::tap(tw, *w.find("SettingsButton"));
    tw.stepSeconds(0.8);
    ASSERT_TRUE(UIController::instance->settingPanel->activeInHierarchy());
    const Sprite open = capture("settings");
    for (const auto& [x, y] : corners)
        EXPECT_LT(brightness(at(open, x, y)), 0.6f * brightness(at(menu, x, y)))
            << "corner " << x << "," << y;
    test::tap(tw, *UIController::instance->settingPanel->find("Close"));
    tw.stepSeconds(0.8);
    const Sprite closed = capture("settings-closed");
    for (const auto& [x, y] : corners)
        EXPECT_NEAR(brightness(at(closed, x, y)), brightness(at(menu, x, y)), 0.05f)
            << "corner " << x << "," << y;
}

// The menu comes in over its own backdrop: at every frame of its entrance, at the start and back from
// a board, the backdrop covers the window, so no other scenery shows beside it.
TEST_P(ReadableScreens, TheMenuComesInWithoutASeam) {
    GameObject* stand = part(gc->views.menu.stand);
    const Vec2 window{static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
    // On a window wider than the art, mirrored copies beside it carry the backdrop to the edges.
    const auto covers = [&] {
        auto box = test::screenBoxOf(stand);
        if (!box) return false;
        for (const GameObject* wing : stand->children()) {
            const auto own =
                wing->name() == "Wing" && wing->activeInHierarchy() ? test::screenBoxOf(wing) : std::nullopt;
            if (!own) continue;
            box->min.x = std::min(box->min.x, own->min.x);
            box->max.x = std::max(box->max.x, own->max.x);
        }
        return box->min.x <= 0.5f && box->min.y <= 0.5f && box->max.x >= window.x - 0.5f &&
               box->max.y >= window.y - 0.5f;
    };
    const auto entrance = [&](const char* when) {
        for (int frame = 0; frame < 60; ++frame) {
            EXPECT_TRUE(covers()) << when << ", frame " << frame;
            if (!covers()) {
                capture(std::string("menu-seam-") + when);
                return;
            }
            tw.step();
        }
    };
    entrance("start");
    tw.stepSeconds(1);
    gc->play();
    ASSERT_TRUE(
        tw.stepUntil([&] { return gc->match().isCreateMap() && !gc->menuPanel->activeSelf(); }, 60 * 5));
    tw.stepSeconds(1);
    gc->backMenu();
    tw.step();
    ASSERT_TRUE(gc->menuPanel->activeInHierarchy());
    entrance("return");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReadableScreens, ::testing::ValuesIn(test::kLayoutShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dd
