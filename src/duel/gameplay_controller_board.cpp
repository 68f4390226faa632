#include <algorithm>
#include <string>

#include "config/level_carrier.h"
#include "config/static_var.h"
#include "config/tutorial_record.h"
#include "duel/gameplay_controller.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"

namespace dd {

// A rebuild replaces a build still under way instead of running beside it.
void GameplayController::initCreateMap() {
    director_.stop();  // only a developer's rebuild comes mid-duel
    stopRoutine(boardRoutine_);
    boardRoutine_ = startRoutine(delayInitCreateMap());
}

// The board of the carrier's level: the map, both duellists, the lit dots and the guide lines, then
// the damage-bonus offer or the outfit's talent roll.
Routine GameplayController::delayInitCreateMap() {
    co_await endOfFrame();
    input_.prepareBoard();
    co_await seconds(0.1);

    if (PointDotPanel) PointDotPanel->setLocalScale({1, 1, 1});
    stage_.standOverBoard();
    GameObject::setActive(room().live(views.rewards.gift.panel), false);
    input_.board().load(LevelCarrier::instance ? LevelCarrier::instance->level : 0, loadLevelMap());
    hint_.boardLoaded();
    if (!input_.board().map()) {
        leaveUnplayableLevel();
        co_return;
    }
    if (levelInGame) levelInGame->text = DuelStage::levelText(input_.board().map()->level + 1);

    clearMap();
    stage_.placeDuellists(*input_.board().map());
    input_.lightDots();
    co_await endOfFrame();

    input_.drawGuideLines();
    input_.showStartMark(true);
    match_.boardReady();
    co_await openingRoutine();
    setTutorialIsCheckFirstTime(TutorialStep::boardBuilt);
}

// The carrier's level's map, checked; when it fails (logged by the loader) the notice tells the player.
std::optional<MapData> GameplayController::loadLevelMap() {
    const int level = LevelCarrier::instance ? LevelCarrier::instance->level : 0;
    // Only the catalogue entry is capped; the level index itself keeps growing. If LevelMax were
    // 100, level index 103 would load entry 100 while the board and the rewards still see 103.
    auto map = loadMapData(level, std::min(level, StaticVar::LevelMax));
    if (!map && UIController::instance)
        UIController::instance->setNoticationText("Level " + std::to_string(level + 1) +
                                                  " cannot be played.");
    return map;
}

// Two narrow defeats on this level open the damage-bonus offer; otherwise the outfit's talent may
// give a head start.
Routine GameplayController::openingRoutine() {
    if (offers_.damageOfferOpens(input_.board().level())) {
        co_await offers_.showDamageOffer();
        co_return;
    }
    co_await stage_.talentRoutine(input_.board().level());
}

void GameplayController::clearMap() {
    match_.closeBoard();
    stage_.fitBoardCamera();
    input_.clear();
    stage_.removeFigures();
    MatchRoom::destroyChildren(arrowPos);
}

}  // namespace dd
