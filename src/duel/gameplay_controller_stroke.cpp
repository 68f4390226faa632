#include <algorithm>
#include <string>
#include <string_view>

#include "config/save_game.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "levels/stroke_rules.h"
#include "platform/ads/ad_overlay.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_layout.h"
#include "presentation/ui_controller.h"

namespace dd {

namespace {

float distance(Vec2 a, Vec2 b) {
    return (a - b).length();
}

void collectFeedback() {
    if (UIController* ui = UIController::instance) ui->onSound(StaticVar::keySound::RollingClaim);
}

// What a press on a dot that cannot start the stroke says, in the floating texts' notice style.
constexpr std::string_view kWhyTextStyle = "NoticeText";
constexpr const char* kWhyText = "Start at the ringed dot";

void vibrate() {
    if (UIController* ui = UIController::instance) ui->onVibrate(GameplayController::collectVibrationMs);
}

}  // namespace

void GameplayController::checkMove() {
    const Input& in = world().input();
    if (in.pointerDown() && !isHold) pressPoint();
    if (isHold && posPointChoose) holdPoint();
    if (in.pointerUp() && isHold) releasePoint();
}

std::optional<Vec2> GameplayController::pointerWorld() const {
    const Camera* cam = stage_.camera();
    if (!cam) return std::nullopt;
    const Vec2 screen = world().input().pointerPosition();
    return cam->screenToWorldPoint({screen.x, screen.y, 0}).xy();
}

// A press meant for an ad or for the interface drawn over the board is not a stroke. The event
// system reads the press only after the components' updates, so ask it about the point directly.
bool GameplayController::pressAllowed() const {
    if (AdOverlay::fullScreenShowing(world())) return false;
    GameObject* target = world().system<UiEventSystem>().targetAt(world().input().pointerPosition());
    if (!target) return true;
    const Canvas* canvas = ui_layout::canvasOf(*target);
    return canvas && canvas->renderMode == RenderMode::WorldSpace;
}

int GameplayController::strokeStartDot() const {
    return requiredStartDot(SaveGame::instance && SaveGame::instance->checkTutorialDone());
}

void GameplayController::pressPoint() {
    // Only while no stroke has been drawn: an ended stroke cannot be resumed or started over.
    if (posPointChoose || stroke_.path().size() > 1 || !board_.map()) return;
    if (!pressAllowed()) return;
    stroke_ = Stroke(*board_.map());
    const auto P = pointerWorld();
    if (!P) return;

    const int only = strokeStartDot();
    const std::vector<BlueDot>& dots = board_.map()->listBlueDot;
    GameObject* refused = nullptr;
    for (std::size_t k = 0; k < dots.size() && k < board_.blueCells().size(); ++k) {
        GameObject* cell = blueDotCell(static_cast<int>(k) + 1);
        if (!cell || distance(cell->position().xy(), *P) >= startPickRadius) continue;
        const int s = dots[k].id;
        if (!mayStartOn(s, only)) {
            if (!refused) refused = cell;
            continue;
        }
        GameObject* startCell = strokeCell(s);
        if (!startCell) return;
        const StrokeStep step = stroke_.start(s);
        isHold = true;
        posPointChoose = startCell;
        showStartMark(false);
        collectFeedback();
        lightCollected(step);
        vibrate();
        setTutorialIsCheckFirstTime(2);
        return;
    }
    // Nothing draws from this dot: say where a stroke starts instead, across the board at the dot's
    // height, so a dot by the edge does not push the sentence off the screen.
    if (refused) {
        const Vec3 at = refused->position();
        setEffectText(textEffectPool, kWhyTextStyle, kWhyText,
                      {PointDotPanel ? PointDotPanel->position().x : at.x, at.y, at.z});
    }
}

void GameplayController::holdPoint() {
    const auto P = pointerWorld();
    if (!P || !stroke_.started() || !board_.map()) return;
    const Vec2 end = posPointChoose->position().xy();
    if (distance(end, *P) == 0) return;

    if (GameObject* drag = dragLine()) {
        if (!drag->activeSelf()) drag->setActive(true);
        drawLineTwoPoint(end, *P, drag, false);
    }

    const MapData& map = *board_.map();
    const int o = stroke_.end();
    for (std::size_t k = 0; k < map.listBlueDot.size() && k < board_.blueCells().size(); ++k) {
        const int n = map.listBlueDot[k].id;
        GameObject* cell = blueDotCell(static_cast<int>(k) + 1);
        if (n == o || !cell || distance(cell->position().xy(), *P) >= movePickRadius) continue;
        GameObject* reachedCell = strokeCell(n);
        if (!reachedCell) return;
        if (!stroke_.canMove(n)) continue;
        // The stroke's dots are known ones, so both stand at their ids in the list.
        const BlueDot& from = map.listBlueDot[o - 1];
        const BlueDot& to = map.listBlueDot[n - 1];
        drawLineTwoPoint(getPosPoint(from.x, from.y), getPosPoint(to.x, to.y), lineGreenObject,
                         liveObject(views.board.strokeLines), false);
        posPointChoose = reachedCell;
        const StrokeStep step = stroke_.move(n);
        collectFeedback();
        lightCollected(step);
        vibrate();

        if (stroke_.complete()) {
            if (GameObject* drag = dragLine()) drag->setActive(false);
            isHold = false;
            posPointChoose = nullptr;
            movePointToCharacter();
        }
        return;
    }
}

void GameplayController::releasePoint() {
    if (GameObject* drag = dragLine()) drag->setActive(false);
    isHold = false;
    posPointChoose = nullptr;

    // A complete stroke has already ended in holdPoint, which lets go of the hold.
    if (stroke_.path().size() < 2) {
        // Abandoned: only the start dot was touched. Its mark goes dark and the board waits again.
        if (stroke_.started()) {
            if (const CellView* start = dotCellView({CollectedDot::kBlue, stroke_.path().front()}))
                if (GameObject* lit = liveObject(start->blue.lit)) lit->setActive(false);
            showStartMark(true);
        }
        return;
    }
    movePointToCharacter();
}

// The board keeps blue dot id's cell at entry id - 1; a map whose ids do not follow its list order
// leaves some id without one.
GameObject* GameplayController::strokeCell(int id) const {
    if (GameObject* cell = blueDotCell(id)) return cell;
    log::error("map \"" + (board_.map() ? board_.map()->mapName : std::string()) +
               "\": blue dot ids do not follow the list order");
    return nullptr;
}

void GameplayController::showStartMark(bool shown) {
    GameObject* mark = liveObject(views.board.startMark);
    if (!mark) return;
    const int only = shown && board_.map() ? strokeStartDot() : 0;
    GameObject* cell = only ? blueDotCell(only) : nullptr;
    if (!cell) {
        if (mark->activeSelf()) mark->setActive(false);
        return;
    }
    mark->setPosition(cell->position());
    // The label goes on the first clear side of the dot: below, above, left or right (where it reaches
    // two cells out). With every side taken the ring is mark enough.
    const MapData& map = *board_.map();
    const BlueDot& start = map.listBlueDot[static_cast<std::size_t>(only - 1)];
    const auto clear = [&](int dx, int dy) {
        const int x = start.x + dx, y = start.y + dy;
        const auto at = [&](const auto& dot) { return dot.x == x && dot.y == y; };
        return views.board.cell(x, y) && std::none_of(map.listBlueDot.begin(), map.listBlueDot.end(), at) &&
               std::none_of(map.listBlackDot.begin(), map.listBlackDot.end(), at);
    };
    if (GameObject* label = liveObject(views.board.startLabel)) {
        const float pitch = views.board.startLabelGap;
        const struct {
            int dx, dy;
            Vec2 at;
        } sides[] = {
            {0, -1, {0, -pitch}}, {0, 1, {0, pitch}}, {-1, 0, {-1.5f * pitch, 0}}, {1, 0, {1.5f * pitch, 0}}};
        const auto side = std::find_if(std::begin(sides), std::end(sides), [&](const auto& s) {
            return clear(s.dx, s.dy) && (s.dx == 0 || clear(2 * s.dx, 0));
        });
        label->setActive(side != std::end(sides));
        if (side != std::end(sides)) label->setLocalPosition({side->at.x, side->at.y, 0});
    }
    mark->setActive(true);
}

// Lights the dots a start or a move collected.
void GameplayController::lightCollected(StrokeStep step) {
    for (const CollectedDot& dot : step.collected)
        if (const CellView* cell = dotCellView(dot))
            if (GameObject* lit =
                    liveObject((dot.kind == CollectedDot::kBlue ? cell->blue : cell->black).lit))
                lit->setActive(true);
}

}  // namespace dd
