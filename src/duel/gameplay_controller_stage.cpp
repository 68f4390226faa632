#include "duel/gameplay_controller.h"
#include "duel/stage_framing.h"
#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"

namespace dd {

namespace {

Vec2 screenSize(World& world) {
    const Input& input = world.input();
    return {static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())};
}

}  // namespace

Camera* GameplayController::camera() const {
    return mainCam ? mainCam : world().mainCamera();
}

// The board's view: the camera in the middle of the world at the size the screen's shape gives.
void GameplayController::fitBoardCamera() {
    if (Camera* cam = camera()) {
        GameObject& holder = cam->gameObject();
        tween::stopAll(holder);
        const Vec3 at = holder.position();
        holder.setPosition({0, 0, at.z});
    }
    if (UIController* ui = UIController::instance) ui->setOrthographicSize(kBoardCameraSize);
}

// Where the camera looks in the duel, with the stand at `standAt`.
CameraView GameplayController::stageView(Vec3 standAt) const {
    const Camera* cam = camera();
    if (!cam) return {};
    const Vec3 at = cam->gameObject().position();
    return frameStage(views.stage.frame.moved(standAt.xy()), screenSize(world()), views.stage.insets,
                      {at.xy(), cam->orthographicSize});
}

// Once the board folds away: the stand comes down to `standAt`, the duellists step closer and the
// camera comes in on them, all on one curve.
void GameplayController::bringOnStage(Vec3 standAt, float duration, const TweenOptions& motion) {
    if (stickPos) tween::move(*stickPos, standAt, duration, motion);
    for (int side : {kHeroSide, kEnemySide}) {
        if (GameObject* anchor = liveObject(views.status.sides[side].anchor))
            tween::moveLocal(*anchor, {sideSign(side) * views.stage.duelAnchorX, 0, 0}, duration, motion);
        if (GameObject* status = statusGroup(side))
            tween::moveLocal(*status, {0, views.stage.duelStatusHeight, 0}, duration, motion);
    }
    Camera* cam = camera();
    if (!cam) return;
    const CameraView view = stageView(standAt);
    GameObject& holder = cam->gameObject();
    tween::move(holder, {view.centre.x, view.centre.y, holder.position().z}, duration, motion);
    TweenOptions zoom = motion;
    zoom.onUpdate = [cam](float size) { cam->orthographicSize = size; };
    tween::value(holder, cam->orthographicSize, view.orthographicSize, duration, zoom);
}

// The stand back over the board, the duellists at their board places.
void GameplayController::standOverBoard() {
    if (stickPos) {
        tween::stopAll(*stickPos);
        stickPos->setPosition(views.stage.boardStand);
    }
    for (int side : {kHeroSide, kEnemySide}) {
        if (GameObject* anchor = liveObject(views.status.sides[side].anchor)) {
            tween::stopAll(*anchor);
            anchor->setLocalPosition({sideSign(side) * views.stage.boardAnchorX, 0, 0});
        }
        if (GameObject* status = statusGroup(side)) {
            tween::stopAll(*status);
            status->setLocalPosition({0, views.stage.boardStatusHeight, 0});
        }
    }
}

}  // namespace dd
