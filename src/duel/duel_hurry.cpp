#include "duel/duel_hurry.h"

#include "presentation/ui_controller.h"

namespace dd {

void DuelHurry::request() {
    if (!open_ || hurried_) return;
    hurried_ = true;
    if (UIController::instance) UIController::instance->setPace(kPace);
}

void DuelHurry::close() {
    open_ = false;
    if (!hurried_) return;
    hurried_ = false;
    if (UIController::instance) UIController::instance->setPace(1);
}

}  // namespace dd
