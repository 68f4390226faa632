#include "config/save_game.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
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
    const Camera* cam = camera();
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

void GameplayController::pressPoint() {
    // Only while no stroke has been drawn: an ended stroke cannot be resumed or started over.
    if (posPointChoose || stroke_.path().size() > 1 || !board_.map()) return;
    if (!pressAllowed()) return;
    stroke_ = Stroke(*board_.map());
    const auto P = pointerWorld();
    if (!P) return;

    // Until the tutorial is done, the stroke starts on dot 1 only.
    const bool anyDot = SaveGame::instance && SaveGame::instance->checkTutorialDone();
    const std::vector<BlueDot>& dots = board_.map()->listBlueDot;
    for (std::size_t k = 0; k < dots.size() && k < board_.blueCells().size(); ++k) {
        GameObject* cell = blueDotCell(static_cast<int>(k) + 1);
        if (!cell || distance(cell->position().xy(), *P) >= startPickRadius) continue;
        const int s = dots[k].id;
        if (!anyDot && s != 1) continue;
        GameObject* startCell = strokeCell(s);
        if (!startCell) return;
        const StrokeStep step = stroke_.start(s);
        isHold = true;
        posPointChoose = startCell;
        collectFeedback();
        lightCollected(step);
        vibrate();
        setTutorialIsCheckFirstTime(2);
        return;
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

    if (stroke_.path().size() < 2 || stroke_.complete()) {
        // Abandoned: only the start dot was touched. Its mark goes dark and the board waits again.
        if (stroke_.started()) {
            if (const CellView* start = dotCellView({CollectedDot::kBlue, stroke_.path().front()}))
                if (GameObject* lit = liveObject(start->blue.lit)) lit->setActive(false);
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

// Lights the dots a start or a move collected.
void GameplayController::lightCollected(StrokeStep step) {
    for (const CollectedDot& dot : step.collected)
        if (const CellView* cell = dotCellView(dot))
            if (GameObject* lit =
                    liveObject((dot.kind == CollectedDot::kBlue ? cell->blue : cell->black).lit))
                lit->setActive(true);
}

}  // namespace dd
