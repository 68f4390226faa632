#include <string>

#include "config/save_game.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "services/ads_controller.h"
#include "services/analytics_logger.h"

namespace dd {

namespace {

constexpr float kHintThickness = 24;  // twice a stroke line, so it reads over the guide line
constexpr float kRunnerSeconds = 0.9f;
constexpr float kPulseSeconds = 0.45f;

}  // namespace

bool GameplayController::hintOffered() const {
    // The save is asked last: this runs every frame, and off the board the answer is already no.
    return match_.isCreateMap() && board_.map() && !stroke_.complete() && SaveGame::instance &&
           SaveGame::instance->checkTutorialDone();
}

void GameplayController::watchVideoHint() {
    if (!AdsController::instance || !hintOffered()) return;
    // The controller is looked up again when the video ends: the scene may have been reloaded meanwhile.
    AdsController::instance->showReward([] {
        if (GameplayController* gc = instance) gc->showHint();
    });
}

void GameplayController::showHint() {
    // The board may have moved on while the video ran.
    if (!hintOffered()) return;
    const StrokeHint hint = hintGuide_.show(*board_.map(), stroke_);
    if (!hint) {
        log::info("map \"" + board_.map()->mapName + "\": no complete stroke to hint at");
        return;
    }
    drawHint(hint);
    if (AnalyticsLogger::instance)
        AnalyticsLogger::instance->logEvent(
            std::string(StaticVar::name(StaticVar::eventKey::A2_WatchRewardHint)));
}

// The segment pulses, the start dot's mark throbs and a runner travels from its start to its end, over
// and over, until followHint takes them down.
void GameplayController::drawHint(const StrokeHint& hint) {
    const MapData& map = *board_.map();
    const BlueDot& from = map.listBlueDot[static_cast<std::size_t>(hint.from - 1)];
    const BlueDot& to = map.listBlueDot[static_cast<std::size_t>(hint.to - 1)];
    const Vec2 a = getPosPoint(from.x, from.y);
    const Vec2 b = getPosPoint(to.x, to.y);
    GameObject* highlight = liveObject(views.hint.highlight);
    if (!highlight) return;
    highlight->setActive(true);
    if (GameObject* line = liveObject(views.hint.line)) {
        drawLineTwoPoint(a, b, line, true);  // keeps its own art
        if (auto* rect = line->getComponent<RectTransform>()) rect->size.y = kHintThickness;
        if (auto* image = line->getComponent<Image>()) image->color.a = 1;
        tween::fade(*line, 0.35f, kPulseSeconds,
                    {.ease = EaseType::easeInOutSine, .loop = LoopType::pingPong});
    }
    if (GameObject* start = liveObject(views.hint.start)) {
        start->setPosition({a.x, a.y, 0});
        start->setLocalScale({1, 1, 1});
        tween::scale(*start, {1.3f, 1.3f, 1}, kPulseSeconds,
                     {.ease = EaseType::easeInOutSine, .loop = LoopType::pingPong});
    }
    if (GameObject* runner = liveObject(views.hint.runner)) {
        runner->setPosition({a.x, a.y, 0});
        tween::move(*runner, {b.x, b.y, 0}, kRunnerSeconds,
                    {.ease = EaseType::easeInOutQuad, .loop = LoopType::loop});
    }
}

// Each frame: the highlight stays while it still leads the stroke, and the button shows while a hint
// may be bought and none is on show.
void GameplayController::followHint() {
    if (hintGuide_.showing() && !(match_.isCreateMap() && hintGuide_.leads(stroke_))) {
        hintGuide_.clear();
        if (GameObject* highlight = liveObject(views.hint.highlight)) highlight->setActive(false);
    }
    if (GameObject* button = liveObject(views.hint.button)) {
        const bool wanted = hintOffered() && !hintGuide_.showing();
        if (button->activeSelf() != wanted) button->setActive(wanted);
    }
}

}  // namespace dd
