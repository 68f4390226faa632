#include "duel/match_hint.h"

#include <algorithm>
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
constexpr float kRunnerSecondsPerSegment = 0.6f;
constexpr float kPulseSeconds = 0.45f;

// The point `distance` along the polyline through `points`, held at its ends.
Vec2 pointAlong(const std::vector<Vec2>& points, float distance) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vec2 d = points[i] - points[i - 1];
        const float length = d.length();
        if (distance <= length && length > 0) return points[i - 1] + d * (distance / length);
        distance -= length;
    }
    return points.back();
}

}  // namespace

MatchHint::MatchHint(const MatchRoom& room, const MatchState& match, const BoardModel& board,
                     const Stroke& stroke, const std::string& strokeLine, Current current)
    : room_(room),
      match_(match),
      board_(board),
      stroke_(stroke),
      strokeLine_(strokeLine),
      current_(std::move(current)) {}

void MatchHint::boardLoaded() {
    // Its one full search is paid here, while the board is built, not on the frame a video ends.
    hinter_.reset();
    if (board_.map()) hinter_.emplace(*board_.map());
}

bool MatchHint::offered() const {
    // The save is asked last: this runs every frame, and off the board the answer is already no.
    return match_.isCreateMap() && hinter_ && !stroke_.complete() && SaveGame::instance &&
           SaveGame::instance->checkTutorialDone();
}

void MatchHint::watchVideo() {
    if (!AdsController::instance || !offered()) return;
    AdsController::instance->showReward(
        [current = current_] {
            if (MatchHint* hint = current()) hint->show();
        },
        room_.live(room_.views().hint.button));
}

void MatchHint::show() {
    // The board may have moved on while the video ran.
    if (!offered()) return;
    if (!guide_.show(*hinter_, stroke_)) {
        log::info("map \"" + board_.map()->mapName + "\": no complete stroke to hint at");
        return;
    }
    draw(guide_.ahead(stroke_));
    if (AnalyticsLogger::instance)
        AnalyticsLogger::instance->logEvent(
            std::string(StaticVar::name(StaticVar::eventKey::A2_WatchRewardHint)));
}

Vec2 MatchHint::dotPosition(int id) const {
    GameObject* cell = room_.live(board_.blueCell(id));
    return cell ? cell->position().xy() : Vec2{};
}

// Segment i of the highlight, made from the scene's line the first time a hint needs it and kept
// under the start mark and the runner.
GameObject* MatchHint::line(std::size_t i) {
    const HintView& view = room_.views().hint;
    if (lines_.empty()) lines_.push_back(view.line);
    GameObject* first = room_.live(lines_.front());
    GameObject* highlight = room_.live(view.highlight);
    if (!first || !highlight) return nullptr;
    while (lines_.size() <= i) {
        GameObject* made = room_.world().instantiate(strokeLine_, highlight);
        if (!made) return nullptr;
        made->setName(first->name());
        made->setSiblingIndex(first->siblingIndex() + static_cast<int>(lines_.size()));
        auto* art = made->getComponent<Image>();
        if (const auto* model = first->getComponent<Image>(); art && model) art->sprite = model->sprite;
        lines_.push_back(made->id());
    }
    return room_.live(lines_[i]);
}

// The segments pulse, the first dot's mark throbs and a runner travels the segments in drawing order,
// over and over, until follow takes them down or the stroke moves along them.
void MatchHint::draw(std::vector<int> dots) {
    drawn_ = std::move(dots);
    const HintView& view = room_.views().hint;
    GameObject* highlight = room_.live(view.highlight);
    if (!highlight || drawn_.size() < 2) return;
    highlight->setActive(true);
    std::vector<Vec2> points;
    for (const int id : drawn_) points.push_back(dotPosition(id));

    for (std::size_t i = 0; i < std::max(lines_.size(), points.size() - 1); ++i) {
        GameObject* segment = line(i);
        if (!segment) break;
        tween::stopAll(*segment);
        segment->setActive(i + 1 < points.size());
        if (i + 1 >= points.size()) continue;
        stretchLine(*segment, points[i], points[i + 1]);  // keeps its own art
        if (auto* rect = segment->getComponent<RectTransform>()) rect->size.y = kHintThickness;
        if (auto* image = segment->getComponent<Image>()) image->color.a = 1;
        tween::fade(*segment, 0.35f, kPulseSeconds,
                    {.ease = EaseType::easeInOutSine, .loop = LoopType::pingPong});
    }
    if (GameObject* start = room_.live(view.start)) {
        tween::stopAll(*start);
        start->setPosition({points[0].x, points[0].y, 0});
        start->setLocalScale({1, 1, 1});
        tween::scale(*start, {1.3f, 1.3f, 1}, kPulseSeconds,
                     {.ease = EaseType::easeInOutSine, .loop = LoopType::pingPong});
    }
    if (GameObject* runner = room_.live(view.runner)) {
        tween::stopAll(*runner);
        runner->setPosition({points[0].x, points[0].y, 0});
        // An even speed along the whole way; a longer hint takes longer to run.
        float length = 0;
        for (std::size_t i = 1; i < points.size(); ++i) length += (points[i] - points[i - 1]).length();
        const float seconds = kRunnerSecondsPerSegment * static_cast<float>(points.size() - 1);
        tween::value(*runner, 0, length, seconds,
                     {.loop = LoopType::loop, .onUpdate = [runner, points](float travelled) {
                          const Vec2 at = pointAlong(points, travelled);
                          runner->setPosition({at.x, at.y, 0});
                      }});
    }
}

void MatchHint::follow() {
    if (guide_.showing()) {
        std::vector<int> ahead = match_.isCreateMap() ? guide_.ahead(stroke_) : std::vector<int>{};
        if (ahead.empty()) {
            guide_.clear();
            drawn_.clear();
            if (GameObject* highlight = room_.live(room_.views().hint.highlight)) highlight->setActive(false);
        } else if (ahead != drawn_) {
            draw(std::move(ahead));
        }
    }
    if (GameObject* button = room_.live(room_.views().hint.button)) {
        const bool wanted = offered() && !guide_.showing();
        if (button->activeSelf() != wanted) button->setActive(wanted);
    }
}

}  // namespace dd
