#include "duel/gameplay_controller.h"

#include "platform/core/notices.h"
#include "platform/core/world.h"
#include "presentation/ui_controller.h"
#include "shop/shop_notices.h"

namespace dd {

void GameplayController::listenToNotices() {
    Notices& notices = world().system<Notices>();
    notices.subscribe<DailyCheckWanted>(*this, [this](const DailyCheckWanted&) { checkDaily(); });
    // The interface fitted the new window to the board's camera size; the duel frames its stage again.
    notices.subscribe<ScreenLaidOut>(*this, [this](const ScreenLaidOut&) { stage_.reframe(); });
}

}  // namespace dd
