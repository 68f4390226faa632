// What the player reads, checked on the drawn picture at every window shape the game supports: the
// gift bar's percentage against the bar, the settings behind their dark layer, the menu's entrance
// without a seam, the lost panel's reason. Pictures are kept under the build folder for a person.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "characters/character_art.h"
#include "characters/character_controller.h"
#include "config/save_game.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "platform/headless/test_world.h"
#include "platform/resources/settings.h"
#include "platform/sdl/offscreen.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_layout.h"
#include "presentation/ui_controller.h"
#include "scenes/scenes.h"
#include "shop/shop_controller.h"
#include "support/fake_sdks.h"
#include "support/screen_shapes.h"
#include "support/text_measure.h"
#include "support/ui_taps.h"
#include "support/view_parts.h"
#include "tutorial/tutorial.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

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

// An upright screen box, pixels from the bottom-left.
struct Area {
    float left, right, bottom, top;
    bool overlaps(const Area& o) const {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
};

struct ReadableScreens : ::testing::TestWithParam<test::WindowShape>,
                         test::FakeSdks,
                         test::ViewParts<ReadableScreens> {
    headless::TestWorld tw{test::windowOptions(GetParam())};
    World& w = tw.world();
    std::unique_ptr<OffscreenTarget> target = OffscreenTarget::create(GetParam().width, GetParam().height);
    GameplayController* gc = nullptr;

    ReadableScreens() {
        Settings::of(w).set("timePage", "http://127.0.0.1:1/");  // no web clock, no calendar on top
        registerGameScenes(w);
        w.scenes().loadScene("Gameplay");
        tw.step(2);
        gc = GameplayController::instance;
    }

    // The picture of this frame, written for a person to look at.
    Sprite capture(const std::string& screen) {
        EXPECT_TRUE(target);
        if (!target) return {};
        target->draw(w);
        const fs::path folder = fs::path(DOTDUEL_BINARY_DIR) / "readable-screens";
        fs::create_directories(folder);
        target->savePng(folder / (std::string(GetParam().name) + "-" + screen + ".png"));
        return target->capture().value_or(Sprite{});
    }

    std::optional<ScreenRect> rect(ObjectId id) const {
        const GameObject* o = part(id);
        return o ? ui_layout::screenRect(*o) : std::nullopt;
    }

    // The lost panel as a loss after the tutorial shows it, counted up and settled.
    void openLostPanel() {
        Tutorial::instance->setTutorial(StaticVar::maxTutorialStep);
        gc->menuPanel->setActive(false);
        gc->lostPanelOpen();
        ASSERT_TRUE(tw.stepUntil([&] { return part(gc->views.lost.onward)->activeInHierarchy(); }, 60 * 12));
        tw.stepSeconds(1);
    }

    // What the figures draw, each part's canvas as an upright screen box.
    std::vector<Area> figureAreas() const {
        std::vector<Area> areas;
        const Camera* camera = w.mainCamera();
        for (const CharacterController* c : {gc->playerCharacter(), gc->enemyCharacter()}) {
            if (!c || !camera) continue;
            for (const auto& quad : character_art::drawnParts(c->gameObject())) {
                Area a{1e9f, -1e9f, 1e9f, -1e9f};
                for (const Vec3& corner : quad) {
                    const Vec3 p = camera->worldToScreenPoint(corner);
                    a = {std::min(a.left, p.x), std::max(a.right, p.x), std::min(a.bottom, p.y),
                         std::max(a.top, p.y)};
                }
                areas.push_back(a);
            }
        }
        return areas;
    }
    std::optional<Area> areaOf(ObjectId id) const {
        const auto r = rect(id);
        if (!r) return std::nullopt;
        const Vec2 a = r->corner(0, 0), b = r->corner(1, 1);
        return Area{std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
    }
    bool overlapsAFigure(const Area& a) const {
        const auto parts = figureAreas();
        return std::any_of(parts.begin(), parts.end(), [&](const Area& p) { return p.overlaps(a); });
    }

    Color at(const Sprite& picture, int x, int y) const {
        return picture.pixel(std::clamp(x, 0, picture.width - 1), std::clamp(y, 0, picture.height - 1));
    }
};

// Where a text's glyphs are drawn: the pixels that change when the text is taken away, with the
// colour of each with and without it.
struct Glyphs {
    std::vector<Color> inked, bare;
};

// The percentage is read against the bar wherever the fill ends: each pixel of its letters against
// the same pixel drawn without them, by WCAG's contrast ratio for text.
TEST_P(ReadableScreens, TheGiftBarsPercentageReadsAgainstTheBar) {
    openLostPanel();
    const ResultPanelView& lost = gc->views.lost;
    Image& fill = *imageAt(lost.meterFill);
    Text& percent = *part(lost.meterPercent)->getComponent<Text>();
    const auto box = rect(lost.meterPercent);
    ASSERT_TRUE(box);
    for (const int value : {0, 30, 50, 70, 100}) {
        SCOPED_TRACE(std::to_string(value) + "%");
        fill.fillAmount = static_cast<float>(value) * 0.01f;  // as the meter shows it
        percent.text = std::to_string(value) + "%";
        const Sprite inked = capture("gift-bar-" + std::to_string(value));
        percent.text.clear();
        const Sprite bare = capture("gift-bar-bare");
        percent.text = std::to_string(value) + "%";

        Glyphs glyphs;
        float strongest = 0;
        const Vec2 low = box->corner(0, 0), high = box->corner(1, 1);
        for (int y = static_cast<int>(low.y); y < static_cast<int>(high.y); ++y)
            for (int x = static_cast<int>(low.x); x < static_cast<int>(high.x); ++x) {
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
    }
}

// The lost panel says in one line why the duel went the enemy's way and what wins the next; the win
// panel has no such line.
TEST_P(ReadableScreens, TheLostPanelSaysWhyInOneLine) {
    openLostPanel();
    capture("lost");
    const GameObject* body = part(gc->views.lost.body);
    const GameObject* reason = body->find("Reason");
    ASSERT_TRUE(reason && reason->activeInHierarchy());
    EXPECT_NE(reason->getComponent<Text>()->text.find("more dots"), std::string::npos);
    test::TextMeasure measure;
    const auto drawn = measure.footprint(*reason);
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(drawn->oneLine()) << drawn->lineWidth << " px on a line of " << drawn->boxWidth;
    const auto card = ui_layout::screenRect(*body);
    EXPECT_TRUE(card->contains({drawn->left, drawn->bottom}) && card->contains({drawn->right, drawn->top}));
    // Clear of every other text the panel shows.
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
        const auto box = ui_layout::screenRect(*stand);
        if (!box) return false;
        Vec2 low = box->corner(0, 0), high = box->corner(1, 1);
        for (const GameObject* wing : stand->children()) {
            const auto own = wing->name() == "Wing" && wing->activeInHierarchy()
                                 ? ui_layout::screenRect(*wing)
                                 : std::nullopt;
            if (!own) continue;
            low.x = std::min({low.x, own->corner(0, 0).x, own->corner(1, 1).x});
            high.x = std::max({high.x, own->corner(0, 0).x, own->corner(1, 1).x});
        }
        return low.x <= 0.5f && low.y <= 0.5f && high.x >= window.x - 0.5f && high.y >= window.y - 0.5f;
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

// A locked outfit's notice, the longest of them, reads on one line inside its pill.
TEST_P(ReadableScreens, ALockedOutfitsNoticeKeepsToOneLine) {
    tw.stepSeconds(1.5);
    ShopController& shop = *ShopController::instance;
    test::tap(tw, *shop.buttonMenu);
    tw.stepSeconds(1);
    test::tap(tw, *part(shop.view.cells[5].cell));  // a calendar outfit: the longest way to tell
    tw.stepSeconds(1);                              // the notice's pop
    UIController& ui = *UIController::instance;
    ASSERT_TRUE(ui.noticationTextPanel->activeInHierarchy());
    capture("locked-outfit");
    test::TextMeasure measure;
    const auto drawn = measure.footprint(ui.noticationText->gameObject());
    const auto pill = ui_layout::screenRect(*ui.noticationTextPanel);
    ASSERT_TRUE(drawn && pill);
    EXPECT_TRUE(drawn->oneLine()) << drawn->lineWidth << " px on a line of " << drawn->boxWidth;
    EXPECT_TRUE(pill->contains({drawn->left, drawn->bottom}) && pill->contains({drawn->right, drawn->top}));
}

// A new player who acts the moment each hint comes in sight has the board's hints (its arrival, the
// start dot) in sight for a second and a half each; Play's hint goes with Play as the menu leaves.
TEST_P(ReadableScreens, TheFirstHintsStayInSightLongEnoughToRead) {
    const TutorialView& hints = Tutorial::instance->view;
    std::array<double, 3> sight{};
    const auto inSight = [&](int step) {
        const GameObject* hint = part(hints.hints[static_cast<std::size_t>(step)]);
        const CanvasGroup* group = hint ? hint->getComponent<CanvasGroup>() : nullptr;
        return hint && hint->activeInHierarchy() && group && group->alpha > 0;
    };
    const auto watchUntil = [&](auto done) {
        return tw.stepUntil(
            [&] {
                for (int step = 0; step < 3; ++step)
                    if (inSight(step)) sight[static_cast<std::size_t>(step)] += w.time().unscaledDeltaTime;
                return done();
            },
            60 * 10);
    };
    ASSERT_TRUE(watchUntil([&] { return inSight(0); }));
    test::tap(tw, *part(gc->views.menu.play));
    ASSERT_TRUE(watchUntil([&] { return inSight(2); }));
    tw.pointerDown(*ui_layout::screenPoint(*gc->blueDotCell(1)));
    ASSERT_TRUE(watchUntil([&] { return !part(hints.hints[2])->activeSelf(); }));
    for (int step = 1; step < 3; ++step)
        EXPECT_GE(sight[static_cast<std::size_t>(step)], Tutorial::leastOnScreen - 0.05) << "hint " << step;
    tw.pointerUp(*ui_layout::screenPoint(*gc->blueDotCell(1)));
}

// Over the board the duellists' level plates sit clear of every figure, horns and all (each part's
// whole canvas, which any outfit draws in), and of the game's own controls, as the figures breathe.
TEST_P(ReadableScreens, TheLevelPlatesClearTheFigures) {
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
            const auto plate = areaOf(status.sides[side].box);
            ASSERT_TRUE(plate);
            std::string fault;
            if (overlapsAFigure(*plate)) fault = "over a figure";
            for (const auto& [name, control] : controls)
                if (const auto c = areaOf(control); c && c->overlaps(*plate))
                    fault = std::string("over ") + name;
            if (plate->top > static_cast<float>(GetParam().height)) fault = "above the window";
            if (!fault.empty()) {
                const std::string f = "plate " + std::to_string(side) + " " + fault;
                if (std::find(faults.begin(), faults.end(), f) == faults.end()) faults.push_back(f);
            }
        }
        tw.step();
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// The board's hints take the free space: never over a duellist, from the board's arrival to the held
// stroke.
TEST_P(ReadableScreens, TheBoardHintsLeaveTheArchersClear) {
    const TutorialView& hints = Tutorial::instance->view;
    const auto showing = [&](int step) {
        const GameObject* card = part(hints.hints[static_cast<std::size_t>(step)]);
        const CanvasGroup* group = card ? card->getComponent<CanvasGroup>() : nullptr;
        return card && card->activeInHierarchy() && group && group->alpha > 0;
    };
    std::vector<std::string> faults;
    const auto check = [&] {
        for (int step : {1, 2, 3})
            if (showing(step)) {
                const auto card = areaOf(hints.hints[static_cast<std::size_t>(step)]);
                const std::string f = "hint " + std::to_string(step) + " over an archer";
                if (card && overlapsAFigure(*card) &&
                    std::find(faults.begin(), faults.end(), f) == faults.end()) {
                    faults.push_back(f);
                    capture("hint-" + std::to_string(step) + "-over-archer");
                }
            }
    };
    tw.stepSeconds(1.5);
    test::tap(tw, *part(gc->views.menu.play));
    ASSERT_TRUE(tw.stepUntil(
        [&] {
            check();
            return showing(2) && gc->match().isCreateMap();
        },
        60 * 8));
    capture("board-hint");
    tw.pointerDown(*ui_layout::screenPoint(*gc->blueDotCell(1)));
    ASSERT_TRUE(tw.stepUntil(
        [&] {
            check();
            return showing(3);
        },
        60 * 3));
    EXPECT_EQ(faults, std::vector<std::string>{});
    tw.pointerUp(*ui_layout::screenPoint(*gc->blueDotCell(1)));
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReadableScreens, ::testing::ValuesIn(test::kLayoutShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dd
