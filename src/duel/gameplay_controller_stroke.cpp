#include "config/save_game.h"
#include "config/static_var.h"
#include "duel/board_layout.h"
#include "duel/gameplay_controller.h"
#include "platform/ads/ad_overlay.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_layout.h"
#include "presentation/ui_controller.h"

namespace dd {

using namespace board_layout;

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
    const Camera* cam = mainCam ? mainCam : world().mainCamera();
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
    if (posPointChoose || stroke_.path().size() > 1 || !mapDataLevelCurrent) return;
    if (!pressAllowed()) return;
    stroke_ = Stroke(*mapDataLevelCurrent);
    const auto P = pointerWorld();
    if (!P) return;

    // Until the tutorial is done, the stroke starts on dot 1 only.
    const bool anyDot = SaveGame::instance && SaveGame::instance->checkTutorialDone();
    const std::vector<BlueDot>& dots = mapDataLevelCurrent->listBlueDot;
    for (std::size_t k = 0; k < dots.size() && k < BlueDotListTransform.size(); ++k) {
        GameObject* cell = BlueDotListTransform[k];
        if (!cell || distance(cell->position().xy(), *P) >= startPickRadius) continue;
        const int s = dots[k].id;
        if (!anyDot && s != 1) continue;
        GameObject* startCell = blueDotCell(s);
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
    if (!P || !stroke_.started() || !mapDataLevelCurrent) return;
    const Vec2 end = posPointChoose->position().xy();
    if (distance(end, *P) == 0) return;

    if (GameObject* drag = dragLine()) {
        if (!drag->activeSelf()) drag->setActive(true);
        drawLineTwoPoint(end, *P, drag, false);
    }

    const MapData& map = *mapDataLevelCurrent;
    const int o = stroke_.end();
    for (std::size_t k = 0; k < map.listBlueDot.size() && k < BlueDotListTransform.size(); ++k) {
        const int n = map.listBlueDot[k].id;
        GameObject* cell = BlueDotListTransform[k];
        if (n == o || !cell || distance(cell->position().xy(), *P) >= movePickRadius) continue;
        GameObject* reachedCell = blueDotCell(n);
        if (!reachedCell) return;
        if (!stroke_.canMove(n)) continue;
        // The stroke's dots are known ones, so both stand at their ids in the list.
        const BlueDot& from = map.listBlueDot[o - 1];
        const BlueDot& to = map.listBlueDot[n - 1];
        drawLineTwoPoint(getPosPoint(from.x, from.y), getPosPoint(to.x, to.y), lineGreenObject,
                         PointDotPanel ? PointDotPanel->child(kStrokeLines) : nullptr, false);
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
            GameObject* start = cellOf({CollectedDot::kBlue, stroke_.path().front()});
            GameObject* visual = start ? start->child(kBlueDotVisual) : nullptr;
            if (GameObject* lit = visual ? visual->child(kDotLit) : nullptr) lit->setActive(false);
        }
        return;
    }
    movePointToCharacter();
}

// The board keeps blue dot id's cell at entry id - 1; a map whose ids do not follow its list order
// leaves some id without one.
GameObject* GameplayController::blueDotCell(int id) const {
    if (id >= 1 && id <= static_cast<int>(BlueDotListTransform.size()) && BlueDotListTransform[id - 1])
        return BlueDotListTransform[id - 1];
    log::error("map \"" + (mapDataLevelCurrent ? mapDataLevelCurrent->mapName : std::string()) +
               "\": blue dot ids do not follow the list order");
    return nullptr;
}

GameObject* GameplayController::cellOf(CollectedDot dot) const {
    if (!mapDataLevelCurrent) return nullptr;
    const MapData& map = *mapDataLevelCurrent;
    if (dot.kind == 0) {
        for (const BlueDot& blue : map.listBlueDot)
            if (blue.id == dot.id) return getTransformPoint(blue.x, blue.y);
    } else {
        for (const BlackDot& black : map.listBlackDot)
            if (black.id == dot.id) return getTransformPoint(black.x, black.y);
    }
    return nullptr;
}

// Lights the dots a start or a move collected.
void GameplayController::lightCollected(StrokeStep step) {
    for (const CollectedDot& dot : step.collected) {
        GameObject* cell = cellOf(dot);
        GameObject* visual =
            cell ? cell->child(dot.kind == CollectedDot::kBlue ? kBlueDotVisual : kBlackDotVisual) : nullptr;
        if (GameObject* lit = visual ? visual->child(kDotLit) : nullptr) lit->setActive(true);
    }
}

}  // namespace dd
