#include "tutorial/tutorial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "config/save_game.h"
#include "config/static_var.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/headless/test_world.h"
#include "platform/store/key_value_store.h"
#include "platform/testing/recording_analytics_sdk.h"
#include "platform/ui/ui.h"
#include "services/analytics_logger.h"
#include "support/refused_write.h"

namespace dd {
namespace {

struct TutorialTest : ::testing::Test {
    // Declaration order matters: `route` takes the address of `sdk`, and `w` refers into `tw`, so
    // each must come after what it uses.
    RecordingAnalyticsSdk sdk;
    AnalyticsSdks::Override route{&sdk};
    headless::TestWorld tw;
    World& w = tw.world();
    Tutorial* tutorial = nullptr;
    std::vector<GameObject*> hints;

    TutorialTest() {
        w.createObject("SaveGame").addComponent<SaveGame>();
        w.createObject("AnalyticsLogger").addComponent<AnalyticsLogger>();
        World::BuildScope scope(w);
        GameObject& root = w.createObject("Tutorial");
        GameObject& panel = w.createObject("TutorialPanel", &root);
        tutorial = &root.addComponent<Tutorial>();
        // The bound is inclusive, so there are maxTutorialStep + 1 hints and a hint's index equals
        // its step number.
        for (int i = 0; i <= StaticVar::maxTutorialStep; ++i) {
            GameObject& hint = w.createObject("Hint" + std::to_string(i), &panel);
            hint.setActive(false);
            hints.push_back(&hint);
            tutorial->view.hints[static_cast<std::size_t>(i)] = hint.id();
        }
    }

    bool hintShown(int i) const { return hints.at(static_cast<std::size_t>(i))->activeSelf(); }
    int doneEvents() const {
        return static_cast<int>(std::count(sdk.events.begin(), sdk.events.end(), "A1_DoneTutorial"));
    }
    // The hook the game's screens call: marks the step only when it is the current one.
    void reach(int step) {
        if (tutorial->checkTutorial("") == step) tutorial->setTutorial(step);
    }
};

TEST_F(TutorialTest, HintsFollowTheStepsWithinAPoll) {
    tw.step(18);  // start runs in frame 1; the first poll is due 0.3 s after it
    EXPECT_FALSE(hintShown(0));
    tw.step(1);
    EXPECT_TRUE(hintShown(0));
    EXPECT_EQ(tutorial->checkTutorial(""), 0);

    tw.stepSeconds(Tutorial::leastOnScreen);  // read
    reach(0);
    EXPECT_FALSE(hintShown(0));
    tw.stepSeconds(0.3);
    EXPECT_TRUE(hintShown(1));
    EXPECT_FALSE(hintShown(2));

    reach(2);  // not the current step: nothing changes
    EXPECT_EQ(tutorial->checkTutorial(""), 1);
}

// A hint whose step is done before it could be read stays in sight for a second and a half, the time
// it was clear (its target away) not counted, and the next hint waits for it; the step is recorded at
// once. A hint that goes clear meanwhile goes with it.
TEST_F(TutorialTest, AHintStaysInSightLongEnoughToRead) {
    const struct {
        const char* name;
        double clear;   // seconds the hint is shown but clear at first
        double sight;   // then in sight before its step is done
        double linger;  // how long it stays after that
    } cases[] = {
        {"done at once", 0, 0.2, Tutorial::leastOnScreen - 0.2},
        {"clear a while, then done", 1, 0.5, Tutorial::leastOnScreen - 0.5},
        {"read already", 0, 2, 0},
        {"clear when done", 0, 0.2, 0},
    };
    std::vector<CanvasGroup*> groups;
    for (GameObject* hint : hints) groups.push_back(&hint->addComponent<CanvasGroup>());
    for (CanvasGroup* group : groups) group->alpha = 0;
    int step = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(tw.stepUntil([&] { return hintShown(step); }, 60));
        tw.stepSeconds(c.clear);
        groups[static_cast<std::size_t>(step)]->alpha = 1;
        tw.stepSeconds(c.sight);
        if (c.linger == 0 && c.sight < Tutorial::leastOnScreen)
            groups[static_cast<std::size_t>(step)]->alpha = 0;
        reach(step);
        EXPECT_EQ(tutorial->checkTutorial(""), step + 1);
        if (c.linger > 0) {
            tw.stepSeconds(c.linger - 0.1);
            EXPECT_TRUE(hintShown(step));
            EXPECT_FALSE(hintShown(step + 1)) << "the next waits for it";
            tw.stepSeconds(0.2);
        } else {
            tw.step();
        }
        EXPECT_FALSE(hintShown(step));
        ++step;
    }
}

TEST_F(TutorialTest, RecordHoldsOneEntryPerStepJoinedByCommas) {
    for (int step = 0; step <= 3; ++step) reach(step);
    std::string expected = "1,1,1,1";
    for (int i = 4; i < StaticVar::tutorialEntries; ++i) expected += ",0";
    EXPECT_EQ(SaveGame::instance->getKey("Turtorial"), expected);

    // The win panel marks up to 4 directly, whatever the current step.
    SaveGame::instance->setKey(StaticVar::turtorialKey, "Turtorial");
    // The record was just reset, so step 0 is current again. After 0, 1 and 4 the current step is
    // 5, although 2 and 3 were not reached one by one.
    reach(0);
    reach(1);
    tutorial->setTutorial(4);
    EXPECT_EQ(tutorial->checkTutorial(""), 5);
}

TEST_F(TutorialTest, LastStepFinishesOnceAndStopsThePoll) {
    tw.step(20);
    for (int step = 0; step <= 10; ++step) reach(step);
    EXPECT_FALSE(SaveGame::instance->checkTutorialDone());
    reach(11);
    reach(0);  // the same Play press tries step 0 again: already done
    EXPECT_TRUE(SaveGame::instance->checkTutorialDone());
    EXPECT_EQ(SaveGame::instance->getKey("IsDoneTurtorial", 0), 0);
    EXPECT_EQ(doneEvents(), 1);
    EXPECT_EQ(tutorial->checkTutorial(""), 12);

    // One second spans several 0.3 s polls, so a poll still alive would show up in the routine
    // count.
    tw.stepSeconds(1);
    EXPECT_EQ(w.routineCount(), 0u);
    tutorial->setTutorial(11);
    EXPECT_EQ(doneEvents(), 1);
    EXPECT_TRUE(tutorial->checkTutorial());
}

// A disk that fails between the last step and the finished flag leaves the file with neither: a
// record of every step done without the flag would read as finished to one check and not to another.
TEST_F(TutorialTest, TheLastStepTheDiskRefusesHalfwayLeavesTheFileAsBeforeIt) {
    for (int step = 0; step < StaticVar::maxTutorialStep; ++step) reach(step);
    const std::filesystem::path& file = w.store().file();
    std::string error;
    const auto before = test::committedRows(file, error);
    ASSERT_TRUE(before) << error;
    ASSERT_TRUE(test::refuseWritesAfter(file, 1, error)) << error;  // the record, then the flag

    reach(StaticVar::maxTutorialStep);
    EXPECT_EQ(test::committedRows(file, error), before) << error;
    EXPECT_TRUE(SaveGame::instance->checkTutorialDone());
    EXPECT_EQ(tutorial->checkTutorial(""), 12);
}

TEST_F(TutorialTest, PollWaitsWhileTheGameIsPaused) {
    // Two seconds is far beyond the 0.3 s delay, so only the zero time scale can hold the hint
    // back.
    w.time().timeScale = 0;
    tw.stepSeconds(2);
    EXPECT_FALSE(hintShown(0));
    w.time().timeScale = 1;
    tw.stepSeconds(0.4);
    EXPECT_TRUE(hintShown(0));
}

TEST_F(TutorialTest, SecondTutorialDestroysItself) {
    GameObject& other = w.createObject("Tutorial2");
    other.addComponent<Tutorial>();
    tw.step();
    EXPECT_EQ(Tutorial::instance, tutorial);
    // The whole object must be gone, not just its component.
    EXPECT_EQ(w.find("Tutorial2"), nullptr);
}

}  // namespace
}  // namespace dd
