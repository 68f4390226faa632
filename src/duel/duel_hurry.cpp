/*
 * Turns the first request while open into a faster interface pace, which closing sets back to 1.
 */
#include "duel/duel_hurry.h"

#include <algorithm>

#include "presentation/ui_controller.h"

namespace dd {

void DuelHurry::request() {
    if (!open_ || hurried_) return;
    hurried_ = true;
    keepPace();
}

void DuelHurry::boost(float pace) {
    // Kept even when unhurried, so a later request starts at it.
    boost_ = pace;
    if (hurried_) keepPace();
}

void DuelHurry::keepPace() const {
    if (UIController::instance) UIController::instance->setPace(std::max(kPace, boost_));
}

void DuelHurry::close() {
    open_ = false;
    boost_ = 0;
    // Without a hurry the pace was never raised here.
    if (!hurried_) return;
    hurried_ = false;
    if (UIController::instance) UIController::instance->setPace(1);
}

}  // namespace dd
