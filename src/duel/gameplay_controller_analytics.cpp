#include <cstdio>
#include <string>

#include "config/level_carrier.h"
#include "config/save_game.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "services/analytics_logger.h"

namespace dd {

namespace {

using Event = StaticVar::eventKey;

void send(std::string_view name) {
    if (AnalyticsLogger::instance) AnalyticsLogger::instance->logEvent(std::string(name));
}
void send(Event key) {
    send(StaticVar::name(key));
}

std::string threeDigits(int n) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", n);
    return digits;
}

int levelNumber() {
    return (LevelCarrier::instance ? LevelCarrier::instance->level : 0) + 1;
}

}  // namespace

void GameplayController::logOpenGame() {
    SaveGame* save = SaveGame::instance;
    if (!save) return;
    save->setKey(save->getKey("OpenGameCount", 0) + 1, "OpenGameCount");
    const int c = save->getKey("OpenGameCount", 0);
    switch (c) {
        case 1:
            send(Event::A1_OpenGame_01);
            break;
        case 2:
            send(Event::A1_OpenGame_02);
            break;
        case 3:
            send(Event::A1_OpenGame_03);
            break;
        case 5:
            send(Event::A1_OpenGame_05);
            break;
        case 7:
            send(Event::A1_OpenGame_07);
            break;
        case 10:
            send(Event::A1_OpenGame_10);
            break;
        default:
            if (c >= 15) send(Event::A1_OpenGame_Max);
    }
}

void GameplayController::changeCountTimePlayInOneSession() {
    switch (++countTimePlayInOneSession) {
        case 2:
            send(Event::A5_Play02LvOneSession);
            break;
        case 3:
            send(Event::A5_Play03LvOneSession);
            break;
        case 5:
            send(Event::A5_Play05LvOneSession);
            break;
        case 7:
            send(Event::A5_Play07LvOneSession);
            break;
        case 10:
            send(Event::A5_Play10LvOneSession);
            break;
        case 15:
            send(Event::A5_Play15LvOneSession);
            break;
        case 20:
            send(Event::A5_Play20LvOneSession);
            break;
        case 30:
            send(Event::A5_Play30LvOneSession);
            break;
        default:
            break;
    }
}

void GameplayController::logWinLost(bool isWin) {
    send(Event::A4_CountPlayDone);
    send(isWin ? Event::A4_PlayWin : Event::A4_PlayLose);
    const int n = levelNumber();
    const int band = n <= 5 ? 1 : n <= 10 ? 2 : n <= 20 ? 3 : n <= 30 ? 4 : n <= 50 ? 5 : n <= 70 ? 6 : 7;
    const int first = static_cast<int>(isWin ? Event::B1_WinPhase1 : Event::B1_LostPhase1);
    send(static_cast<Event>(first + band - 1));
}

void GameplayController::logEventWin() {
    const int n = levelNumber();
    if (n >= 1 && (n <= 20 || (n <= 50 && n % 5 == 0)))
        send(std::string(StaticVar::name(Event::B_PlayWinLv_)) + threeDigits(n));
}

void GameplayController::logEventLose(int level) {
    if (level >= 1 && level <= 20)
        send(std::string(StaticVar::name(Event::B_PlayLoseLv_)) + threeDigits(level));
}

}  // namespace dd
