#include "presentation/loading_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/headless/test_world.h"
#include "platform/ui/ui.h"

namespace dd {
namespace {

// The loading screen's widgets and a "Gameplay" scene to load.
struct LoadingScreen {
    headless::TestWorld tw;
    World& w = tw.world();
    LoadingScene* loading = nullptr;
    Text* text = nullptr;
    Image* bar = nullptr;
    GameObject* icon = nullptr;
    int builds = 0;

    LoadingScreen() {
        // Four preload steps: 0.225, 0.45, 0.675, 0.9 of the way.
        w.scenes().registerScene("Gameplay", [this](World&) { ++builds; },
                                 {"Data", "Config", "Fonts", "Data/MapText"});
        World::BuildScope scope(w);
        GameObject& root = w.createObject("Loading");
        text = &w.createObject("Text", &root).addComponent<Text>();
        bar = &w.createObject("Bar", &root).addComponent<Image>();
        icon = &w.createObject("Icon", &root);
        GameObject& left = w.createObject("Left", &root);
        left.setPosition({-2, -3, 0});
        GameObject& right = w.createObject("Right", &root);
        right.setPosition({2, -3, 0});
        loading = &root.addComponent<LoadingScene>();
        loading->textProcess = text;
        loading->imageProcess = bar;
        loading->imageProcessIconMove = icon;
        loading->pos = {&left, &right};
    }
};

struct LoadingTest : ::testing::Test, LoadingScreen {};

TEST_F(LoadingTest, PacedPhaseThenTheRealLoadOnTheSameBar) {
    std::vector<std::pair<std::string, float>> seen;  // every distinct (text, bar fill) shown
    std::vector<float> iconX;
    tw.step();
    EXPECT_EQ(text->text, "Loading...0%");
    EXPECT_FLOAT_EQ(icon->position().x, -2);
    EXPECT_FLOAT_EQ(icon->position().y, -3);
    ASSERT_TRUE(tw.stepUntil(
        [&] {
            if (builds == 1) return true;  // the new scene replaced the loading screen's objects
            if (seen.empty() || seen.back() != std::pair{text->text, bar->fillAmount})
                seen.emplace_back(text->text, bar->fillAmount);
            iconX.push_back(icon->position().x);
            return false;
        },
        60 * 10));
    const auto shown = [&](const char* t, float fill) {
        return std::find_if(seen.begin(), seen.end(), [&](const auto& s) {
                   return s.first == t && std::fabs(s.second - fill) < 1e-6f;
               }) != seen.end();
    };
    EXPECT_TRUE(shown("Loading...4%", 0.08f));    // i = 10
    EXPECT_TRUE(shown("Loading...40%", 0.4f));    // the first load update, progress 0
    EXPECT_TRUE(shown("Loading...80%", 0.8f));    // progress 0.45
    EXPECT_TRUE(shown("Loading...100%", 1.0f));   // 0.9 gives 120, shown as 100
    EXPECT_TRUE(shown("Loading...18%", 0.368f));  // i = 46
    // The last paced update (i = 49) and the first load update share a frame; then one per preload step.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[seen.size() - 4].first, "Loading...40%");
    EXPECT_EQ(seen[seen.size() - 3].first, "Loading...60%");
    EXPECT_NEAR(*std::max_element(iconX.begin(), iconX.end()), 2, 1e-5);
}

TEST(LoadingPace, ThePacedPhaseLastsFourSecondsAtAnyFrameRate) {
    // 1 s, then 50 steps 0.06 s apart by the clock: the real load's first update comes 4 s after the
    // first display, within a frame, whether 0.06 s is a whole number of frames or not.
    for (const double frame : {1 / 60.0, 1 / 30.0, 1 / 50.0, 1 / 144.0}) {
        SCOPED_TRACE(::testing::Message() << 1 / frame << " frames a second");
        LoadingScreen screen;
        World& w = screen.tw.world();
        w.step(frame);
        ASSERT_EQ(screen.text->text, "Loading...0%");
        const double shown = w.time().time;
        while (screen.text->text != "Loading...40%" && w.time().time < shown + 10) w.step(frame);
        EXPECT_NEAR(w.time().time - shown, 4.0, frame + 1e-9);
        EXPECT_EQ(screen.builds, 0);
    }
}

TEST(LoadingPace, TimeAlreadyShownCountsOnlyTowardsTheFirstSecond) {
    // A page that drew the screen before the program ran: that time comes off the first second's hold
    // at 0 %, never off the bar's steps, which all still show.
    const struct { double shownBefore, pacedFor; } cases[] = {{-1, 4.0}, {0.25, 3.75}, {1, 3.0}, {6, 3.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.shownBefore << " s shown before");
        LoadingScreen screen;
        screen.loading->shownBefore = c.shownBefore;
        World& w = screen.tw.world();
        const double frame = 1 / 60.0;
        w.step(frame);
        ASSERT_EQ(screen.text->text, "Loading...0%");
        const double shown = w.time().time;
        bool sawFirstStep = false;
        while (screen.text->text != "Loading...40%" && w.time().time < shown + 10) {
            w.step(frame);
            sawFirstStep = sawFirstStep || std::fabs(screen.bar->fillAmount - 0.008f) < 1e-6f;  // i = 1
        }
        EXPECT_NEAR(w.time().time - shown, c.pacedFor, frame + 1e-9);
        EXPECT_TRUE(sawFirstStep);
    }
}

TEST_F(LoadingTest, MissingWidgetsAreSkipped) {
    loading->textProcess = nullptr;
    loading->imageProcess = nullptr;
    loading->imageProcessIconMove = nullptr;
    tw.stepSeconds(5);
    EXPECT_EQ(builds, 1);
}

}  // namespace
}  // namespace dd
