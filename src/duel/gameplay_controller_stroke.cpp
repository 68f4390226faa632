#include <algorithm>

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
    if (posPointChoose || pointMoved.size() > 1 || !board_.map()) return;
    if (!pressAllowed()) return;
    pointMoved = {};
    pointDotList = {};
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
        if (s < 1 || s > static_cast<int>(board_.blueCells().size()) || !blueDotCell(s)) {
            log::error("map \"" + board_.map()->mapName + "\": blue dot ids do not follow the list order");
            return;
        }
        isHold = true;
        posPointChoose = blueDotCell(s);
        pointMoved.push_back(s);
        collectFeedback();
        addPointDotList({0, s});
        vibrate();
        setTutorialIsCheckFirstTime(2);
        return;
    }
}

void GameplayController::holdPoint() {
    const auto P = pointerWorld();
    if (!P || pointMoved.empty() || !board_.map()) return;
    const Vec2 end = posPointChoose->position().xy();
    if (distance(end, *P) == 0) return;

    if (GameObject* drag = dragLine()) {
        if (!drag->activeSelf()) drag->setActive(true);
        drawLineTwoPoint(end, *P, drag, false);
    }

    const MapData& map = *board_.map();
    const int o = pointMoved.back();
    for (std::size_t k = 0; k < map.listBlueDot.size() && k < board_.blueCells().size(); ++k) {
        const int n = map.listBlueDot[k].id;
        GameObject* cell = blueDotCell(static_cast<int>(k) + 1);
        if (n == o || !cell || distance(cell->position().xy(), *P) >= movePickRadius || !checkNextPoint(o, n))
            continue;
        const auto blue = [&map](int id) -> const BlueDot* {
            return id >= 1 && id <= static_cast<int>(map.listBlueDot.size()) ? &map.listBlueDot[id - 1]
                                                                             : nullptr;
        };
        const BlueDot* from = blue(o);
        const BlueDot* to = blue(n);
        if (!from || !to || !blueDotCell(n)) {
            log::error("map \"" + map.mapName + "\": blue dot ids do not follow the list order");
            return;
        }
        drawLineTwoPoint(getPosPoint(from->x, from->y), getPosPoint(to->x, to->y), lineGreenObject,
                         PointDotPanel ? PointDotPanel->child(kStrokeLines) : nullptr, false);
        posPointChoose = blueDotCell(n);
        pointMoved.push_back(n);
        collectFeedback();
        // The black dots on the segment come before the blue dot reached, in map order.
        for (const BlackDot& black : map.listBlackDot) {
            const auto [a, b] = black.Point;
            if ((a == o && b == n) || (a == n && b == o)) addPointDotList({1, black.id});
        }
        addPointDotList({0, n});
        vibrate();

        if (checkEmptyMovePoint()) {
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

    if (pointMoved.size() < 2 || checkEmptyMovePoint()) {
        // Abandoned: only the start dot was touched. Its mark goes dark and the board waits again.
        if (!pointMoved.empty()) {
            GameObject* start = cellOf({0, pointMoved.front()});
            GameObject* visual = start ? start->child(kBlueDotVisual) : nullptr;
            if (GameObject* lit = visual ? visual->child(kDotLit) : nullptr) lit->setActive(false);
        }
        return;
    }
    movePointToCharacter();
}

bool GameplayController::checkNextPoint(int oldPoint, int nextPoint) const {
    for (std::size_t i = 0; i + 1 < pointMoved.size(); ++i) {
        const int p = pointMoved[i], q = pointMoved[i + 1];
        if ((p == oldPoint && q == nextPoint) || (p == nextPoint && q == oldPoint)) return false;
    }
    if (!board_.map()) return false;
    for (const StraightSegment& segment : board_.map()->listStraightSegment)
        if (segment.joins(oldPoint, nextPoint)) return true;
    return false;
}

bool GameplayController::checkEmptyMovePoint() const {
    return board_.map() && static_cast<int>(pointDotList.size()) == board_.map()->dotCount();
}

GameObject* GameplayController::cellOf(CollectedDot dot) const {
    if (!board_.map()) return nullptr;
    const MapData& map = *board_.map();
    if (dot.kind == 0) {
        for (const BlueDot& blue : map.listBlueDot)
            if (blue.id == dot.id) return getTransformPoint(blue.x, blue.y);
    } else {
        for (const BlackDot& black : map.listBlackDot)
            if (black.id == dot.id) return getTransformPoint(black.x, black.y);
    }
    return nullptr;
}

void GameplayController::addPointDotList(CollectedDot newDot) {
    if (std::find(pointDotList.begin(), pointDotList.end(), newDot) != pointDotList.end()) return;
    pointDotList.push_back(newDot);
    GameObject* cell = cellOf(newDot);
    GameObject* visual = cell ? cell->child(newDot.kind == 0 ? kBlueDotVisual : kBlackDotVisual) : nullptr;
    if (GameObject* lit = visual ? visual->child(kDotLit) : nullptr) lit->setActive(true);
}

}  // namespace dd
