#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "characters/character_art.h"
#include "characters/character_controller.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "platform/headless/test_world.h"
#include "platform/resources/settings.h"
#include "platform/sdl/offscreen.h"
#include "platform/ui/ui.h"
#include "scenes/scenes.h"
#include "support/fake_sdks.h"
#include "support/screen_shapes.h"
#include "support/text_measure.h"
#include "support/view_parts.h"
#include "tutorial/tutorial.h"

namespace dd::test {

// Faults found frame after frame, each named once: true when this one is new.
inline bool noteOnce(std::vector<std::string>& faults, std::string fault) {
    if (std::find(faults.begin(), faults.end(), fault) != faults.end()) return false;
    faults.push_back(std::move(fault));
    return true;
}

// Whether `inner` lies within `outer`, give or take the renderer's whole-pixel rounding.
inline bool holds(const ScreenBox& outer, const ScreenBox& inner) {
    constexpr float kSlack = 0.5f;
    return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
           inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

// The game booted into its menu at one window shape, with what the readable-screen tests look at:
// the tutorial's hints, the figures as drawn, texts as the shipped font draws them, and pictures.
struct ReadableFixture : ::testing::TestWithParam<WindowShape>, FakeSdks, ViewParts<ReadableFixture> {
    headless::TestWorld tw{windowOptions(GetParam())};
    World& w = tw.world();
    GameplayController* gc = nullptr;
    TextMeasure measure;

    ReadableFixture() {
        Settings::of(w).set("timePage", "http://127.0.0.1:1/");  // no web clock: a test sets the time by hand
        registerGameScenes(w);
        w.scenes().loadScene("Gameplay");
        tw.step(2);
        gc = GameplayController::instance;
    }

    // The picture of this frame, written under the build folder for a person to look at.
    Sprite capture(const std::string& screen) {
        if (!target_) target_ = OffscreenTarget::create(GetParam().width, GetParam().height);
        EXPECT_TRUE(target_);
        if (!target_) return {};
        target_->draw(w);
        const std::filesystem::path folder = std::filesystem::path(DOTDUEL_BINARY_DIR) / "readable-screens";
        std::filesystem::create_directories(folder);
        target_->savePng(folder / (std::string(GetParam().name) + "-" + screen + ".png"));
        return target_->capture().value_or(Sprite{});
    }

    // The lost panel as a loss after the tutorial shows it, counted up and settled.
    void openLostPanel() {
        Tutorial::instance->setTutorial(StaticVar::maxTutorialStep);
        gc->menuPanel->setActive(false);
        gc->lostPanelOpen();
        ASSERT_TRUE(tw.stepUntil([&] { return part(gc->views.lost.onward)->activeInHierarchy(); }, 60 * 12));
        tw.stepSeconds(1);
    }

    GameObject* hint(int step) const { return part(Tutorial::instance->view.hints.at(step)); }
    bool hintShows(int step) const {
        const GameObject* card = hint(step);
        const CanvasGroup* group = card ? card->getComponent<CanvasGroup>() : nullptr;
        return card && card->activeInHierarchy() && group && group->alpha > 0;
    }

    // What the figures draw: each part's whole canvas, which any outfit draws in.
    std::vector<ScreenBox> figureBoxes() const {
        std::vector<ScreenBox> boxes;
        const Camera* camera = w.mainCamera();
        for (const CharacterController* c : {gc->playerCharacter(), gc->enemyCharacter()}) {
            if (!c || !camera) continue;
            for (const auto& quad : character_art::drawnParts(c->gameObject())) {
                const Vec3 first = camera->worldToScreenPoint(quad[0]);
                ScreenBox box{{first.x, first.y}, {first.x, first.y}};
                for (const Vec3& corner : quad) {
                    const Vec3 p = camera->worldToScreenPoint(corner);
                    box = box.merged({{p.x, p.y}, {p.x, p.y}});
                }
                boxes.push_back(box);
            }
        }
        return boxes;
    }
    bool overlapsAFigure(const ScreenBox& box) const {
        const auto figures = figureBoxes();
        return std::any_of(figures.begin(), figures.end(),
                           [&](const ScreenBox& f) { return f.overlaps(box); });
    }

    // Whether a text sits on one line inside its pill, as drawn.
    ::testing::AssertionResult fitsOneLine(const GameObject& text, const GameObject& pill) {
        const auto drawn = measure.footprint(text);
        const auto box = screenBoxOf(&pill);
        if (!drawn || !box) return ::testing::AssertionFailure() << text.name() << ": no layout";
        const std::string content = text.getComponent<Text>()->text;
        if (!drawn->oneLine())
            return ::testing::AssertionFailure() << "\"" << content << "\" wraps: " << drawn->lineWidth
                                                 << " px on a line of " << drawn->boxWidth;
        if (!holds(*box, {{drawn->left, drawn->bottom}, {drawn->right, drawn->top}}))
            return ::testing::AssertionFailure() << "\"" << content << "\" runs past its pill";
        return ::testing::AssertionSuccess();
    }

private:
    std::unique_ptr<OffscreenTarget> target_;
};

}  // namespace dd::test
