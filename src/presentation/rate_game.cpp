/*
 * Keeps the chosen star count in ratedApp and lets it decide where accept leads: 4 or more goes
 * through CloseWindow to the store, less takes the RateLater path. Button feedback and the store
 * page come from UIController and are skipped while it has no instance.
 */
#include "presentation/rate_game.h"

#include "platform/core/game_object.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"

namespace dd {

namespace {
void feedback() {
    if (UIController::instance) UIController::instance->buttonMusic();
}
}  // namespace

void RateGame::Init() {
    ratedApp = 5;
    // Goes the same way as a tapped star, so the button feedback plays here too.
    RateApplication(5);
}

void RateGame::RateApplication(int rate) {
    feedback();
    ratedApp = rate;
    setAcceptUsable(rate >= 4);
    for (std::size_t k = 0; k < starButton.size(); ++k) {
        if (!starButton[k]) continue;
        // k counts from zero: rate 3 lights stars 0, 1 and 2 and turns the rest off.
        for (GameObject* lit : starButton[k]->gameObject().children())
            lit->setActive(static_cast<int>(k) < rate);
    }
}

// A button that does nothing must not look pressable.
void RateGame::setAcceptUsable(bool usable) {
    if (!acceptButton) return;
    acceptButton->interactable = usable;
    const AcceptLook& look = usable ? kAcceptUsable : kAcceptUnusable;
    GameObject& button = acceptButton->gameObject();
    if (Image* image = button.getComponent<Image>()) image->color = look.tint;
    CanvasGroup* group = button.getComponent<CanvasGroup>();
    // Added on first need; the group's alpha fades the label along with the image.
    if (!group) group = &button.addComponent<CanvasGroup>();
    group->alpha = look.alpha;
}

void RateGame::AcceptRating() {
    if (ratedApp >= 4)
        CloseWindow(true);
    else
        RateLater();
}

void RateGame::CloseWindow(bool isRated) {
    feedback();
    if (isRated) RateMarket();
    gameObject().setActive(false);
}

void RateGame::RateLater() {
    feedback();
    gameObject().setActive(false);
}

void RateGame::RateMarket() {
    if (UIController::instance) UIController::instance->rateGame(true);
}

void GameManager::Init() {
    if (rateGame) rateGame->Init();
}

}  // namespace dd
