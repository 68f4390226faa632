/*
 * Passes the match's milestones on to the analytics object, adding the level number where the
 * caller gives none.
 */
#include "config/level_carrier.h"
#include "config/save_game.h"
#include "duel/gameplay_controller.h"

namespace dd {

namespace {

// Counts from 1 where the carrier counts from 0: index 4 gives 5, no carrier gives 1.
int levelNumber() {
    return (LevelCarrier::instance ? LevelCarrier::instance->level : 0) + 1;
}

}  // namespace

void GameplayController::logOpenGame() {
    if (SaveGame::instance) analytics_.appOpened(*SaveGame::instance);
}

void GameplayController::changeCountTimePlayInOneSession() {
    analytics_.matchFinished();
}

void GameplayController::logWinLost(bool isWin) {
    analytics_.result(isWin, levelNumber());
}

void GameplayController::logEventWin() {
    analytics_.levelWon(levelNumber());
}

void GameplayController::logEventLose(int level) {
    analytics_.levelLost(level);
}

}  // namespace dd
