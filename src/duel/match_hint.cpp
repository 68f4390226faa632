#include "duel/match_hint.h"

#include <string>
#include <utility>

#include "config/save_game.h"
#include "config/static_var.h"
#include "duel/line_shape.h"
#include "platform/core/log.h"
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

MatchHint::MatchHint(const MatchRoom& room, const MatchState& match, const BoardModel& board,
                     const Stroke& stroke, Current current)
    : room_(room), match_(match), board_(board), stroke_(stroke), current_(std::move(current)) {}

bool MatchHint::offered() const {
    // The save is asked last: this runs every frame, and off the board the answer is already no.
    return match_.isCreateMap() && board_.map() && !stroke_.complete() && SaveGame::instance &&
           SaveGame::instance->checkTutorialDone();
}

void MatchHint::watchVideo() {
    if (!AdsController::instance || !offered()) return;
    AdsController::instance->showReward([current = current_] {
        if (MatchHint* hint = current()) hint->show();
    });
}

void MatchHint::show() {
    // The board may have moved on while the video ran.
    if (!offered()) return;
    const StrokeHint hint = guide_.show(*board_.map(), stroke_);
    if (!hint) {
        log::info("map \"" + board_.map()->mapName + "\": no complete stroke to hint at");
        return;
    }
    draw(hint);
    if (AnalyticsLogger::instance)
        AnalyticsLogger::instance->logEvent(
            std::string(StaticVar::name(StaticVar::eventKey::A2_WatchRewardHint)));
}

Vec2 MatchHint::dotPosition(int id) const {
    const BlueDot& dot = board_.map()->listBlueDot[static_cast<std::size_t>(id - 1)];
    const CellView* cell = room_.views().board.cell(dot.x, dot.y);
    GameObject* o = cell ? room_.live(cell->cell) : nullptr;
    return o ? o->position().xy() : Vec2{};
}

// The segment pulses, the start dot's mark throbs and a runner travels from its start to its end, over
// and over, until follow takes them down.
void MatchHint::draw(const StrokeHint& hint) {
    const Vec2 a = dotPosition(hint.from);
    const Vec2 b = dotPosition(hint.to);
    const HintView& view = room_.views().hint;
    GameObject* highlight = room_.live(view.highlight);
    if (!highlight) return;
    highlight->setActive(true);
    if (GameObject* line = room_.live(view.line)) {
        stretchLine(*line, a, b);  // keeps its own art
        if (auto* rect = line->getComponent<RectTransform>()) rect->size.y = kHintThickness;
        if (auto* image = line->getComponent<Image>()) image->color.a = 1;
        tween::fade(*line, 0.35f, kPulseSeconds,
                    {.ease = EaseType::easeInOutSine, .loop = LoopType::pingPong});
    }
    if (GameObject* start = room_.live(view.start)) {
        start->setPosition({a.x, a.y, 0});
        start->setLocalScale({1, 1, 1});
        tween::scale(*start, {1.3f, 1.3f, 1}, kPulseSeconds,
                     {.ease = EaseType::easeInOutSine, .loop = LoopType::pingPong});
    }
    if (GameObject* runner = room_.live(view.runner)) {
        runner->setPosition({a.x, a.y, 0});
        tween::move(*runner, {b.x, b.y, 0}, kRunnerSeconds,
                    {.ease = EaseType::easeInOutQuad, .loop = LoopType::loop});
    }
}

void MatchHint::follow() {
    const HintView& view = room_.views().hint;
    if (guide_.showing() && !(match_.isCreateMap() && guide_.leads(stroke_))) {
        guide_.clear();
        if (GameObject* highlight = room_.live(view.highlight)) highlight->setActive(false);
    }
    if (GameObject* button = room_.live(view.button)) {
        const bool wanted = offered() && !guide_.showing();
        if (button->activeSelf() != wanted) button->setActive(wanted);
    }
}

}  // namespace dd
