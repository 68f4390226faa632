#pragma once

#include "support/fake_sdks.h"
#include "support/first_match.h"
#include "support/saved_keys.h"
#include "support/time_page.h"
#include "support/ui_taps.h"
#include "support/view_parts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/save_game.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "platform/ads/ad_network.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_headless.h"
#include "platform/headless/test_world.h"
#include "platform/temp_assets.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_layout.h"
#include "presentation/ui_controller.h"
#include "services/real_time.h"
#include "shop/shop_controller.h"
#include "support/loopback_http_server.h"
#include "support/reward_video.h"
#include "support/step_until_done.h"
#include "tutorial/tutorial.h"

namespace dd::test {

// The game scene as the game assembles it, with a web clock on a loopback time page (or none),
// scriptable ad networks and a recording analytics SDK; taps go to interface elements.
struct RewardsScene : ::testing::Test, FakeSdks, SavedKeys, ViewParts<RewardsScene> {
    LoopbackHttpServer server;
    headless::TestWorld tw{withAssets(DOTDUEL_SOURCE_DIR "/assets")};
    World& w = tw.world();
    GameplayController* gc = nullptr;

    explicit RewardsScene(bool online = true) {
        server.route("/time", {200, timePageAnswer(kJune17At8Utc)});
        gc = startGameplay(tw, online ? server.url("/time") : server.closedUrl());
        // Past the start-up calendar check, which a fresh store's tutorial at step 0 turns down.
        tw.stepSeconds(1.1);
    }

    // Waits for the time page's answer.
    void goOnline() {
        ASSERT_TRUE(
            stepUntilDone(tw, [] { return RealTime::instance && RealTime::instance->secondsOnline > 0; }));
    }
    // What the clock of a later run would read, `days` after the first.
    void laterDate(int days) {
        RealTime::instance->secondsOnline = kJune17At8Utc + days * kDay;
        RealTime::instance->dateOnline = localDateText(kJune17At8Utc + days * kDay);
    }
    std::string today() const { return RealTime::instance->dateOnline.value_or("<none>"); }

    SaveGame& save() { return *SaveGame::instance; }
    int tutorialStep() { return Tutorial::instance->checkTutorial(""); }
    // Steps 0..9 done: the tutorial waits at the calendar.
    void tutorialAtDaily() { Tutorial::instance->setTutorial(9); }
    void finishTutorial() { Tutorial::instance->setTutorial(StaticVar::maxTutorialStep); }
    int sounds(std::string_view clip) {
        return dynamic_cast<HeadlessAudio&>(w.system<Audio>().backend()).starts(clip);
    }

    const CalendarView& calendarView() const { return gc->views.rewards.calendar; }
    const DayView& dayView(int d) const { return calendarView().days.at(static_cast<std::size_t>(d)); }
    GameObject* dailyClose() const { return part(calendarView().close); }
    GameObject* day(int d) const { return part(dayView(d).cell); }
    // The one mark of a cell that shows: 0 claimable, 2 claimed, 3 not yet; -1 for none or several.
    int mark(int d) const {
        const DayView& cell = dayView(d);
        const std::pair<int, ObjectId> kinds[] = {{0, cell.claimable}, {2, cell.claimed}, {3, cell.notYet}};
        int shown = -1;
        for (const auto& [kind, id] : kinds)
            if (part(id)->activeSelf()) shown = shown == -1 ? kind : -2;
        return shown < 0 ? -1 : shown;
    }
    std::vector<int> marks() const {
        std::vector<int> out;
        for (int d = 0; d < CalendarView::kDays; ++d) out.push_back(mark(d));
        return out;
    }

    void tap(const GameObject& o) { test::tap(tw, o); }
    // The notice the player reads, when the notice panel is up.
    std::string notice() const {
        GameObject* panel = UIController::instance->noticationTextPanel;
        return panel && panel->activeSelf() ? UIController::instance->noticationText->text : "<no notice>";
    }

    void watchVideo(bool watched, const std::function<void()>& press) {
        watchRewardVideo(*this, tw, watched, press);
    }
};

}  // namespace dd::test
