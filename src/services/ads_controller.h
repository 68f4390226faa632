#pragma once

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace dd {

// The one entry point for advertising. Paces interstitials with a 20-second game-time cooldown,
// holds them back until the tutorial is done, picks a network per request by weighted draw, and
// counts every completed rewarded video before the caller's reward runs.
class AdsController : public Component {
public:
    static constexpr double kCooldownSeconds = 20;

    // The first one created; a later one neither replaces it nor is destroyed.
    static AdsController* instance;

    bool isCooldownShowAds = false;  // true while an interstitial may be shown

    void showInter();
    // showInter() after this many seconds of game time.
    void showInter(float timeDelay);
    // Asked by callers before showInter(); every caller may show.
    bool checkIsShowInter(const std::string& typeCallShow);
    // `isDone` runs at most once, and only after a video was watched to the end. When the picked
    // network has nothing ready, or the player closes the video early, nothing is paid and the
    // interface is told (RewardVideoMissed), with `askedBy`: the screen whose button asked, which the
    // notice goes with.
    void showReward(std::function<void()> isDone = {}, const GameObject* askedBy = nullptr);
    // The screen that asked for the last rewarded video, if it said.
    ObjectId askedBy() const { return askedBy_; }
    void showBanner(bool isShow);
    void showBannerInvoke();
    Routine countDownTime();

protected:
    void awake() override;
    void onEnable() override;
    void onDestroy() override;

private:
    void startCooldown();

    RoutineHandle cooldown_;
    ObjectId askedBy_{};
    bool enabledOnce_ = false;
};

}  // namespace dd
