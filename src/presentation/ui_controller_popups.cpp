#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"

// The one-call popups, closings, fly-off, shakes and scroll presets that scene controls bind to.
namespace dd {

void UIController::popupFrom(GameObject* g, Vec3 startScale, std::function<void()> onComplete) {
    if (!g) return;
    // Set before the tween so the panel is never seen at its old size.
    g->setLocalScale(startScale);
    tween::scale(*g, {1, 1, 1}, 0.5f, {.ease = EaseType::easeOutBack, .onComplete = std::move(onComplete)});
}

void UIController::popupScale(GameObject* g) {
    popupFrom(g, {0, 0, 0}, {});
}
void UIController::popupScaleHorizontal(GameObject* g) {
    popupFrom(g, {1, 0, 0}, {});
}
void UIController::popupScaleVertical(GameObject* g) {
    popupFrom(g, {0, 1, 0}, {});
}
// The pause panel: the game stops once the panel has popped up.
void UIController::popupScalePause(GameObject* g) {
    popupFrom(g, {0, 0, 0}, [this] { pause(true); });
}

// A closed popup is switched off, so its panel no longer takes touches. Its notice goes as it starts
// to close.
void UIController::popupTo(GameObject* g, Vec3 endScale) {
    if (!g) return;
    if (g->id() == noticeScreen_) closeNotice();
    tween::scale(*g, endScale, 0.4f, {.ease = easeTypeOff, .onComplete = [g] { g->setActive(false); }});
}

void UIController::popupScaleOff(GameObject* g) {
    popupTo(g, {0, 0, 1});
}
void UIController::popupScaleHorizontalOff(GameObject* g) {
    popupTo(g, {1, 0, 1});
}
void UIController::popupScaleVerticalOff(GameObject* g) {
    popupTo(g, {0, 1, 1});
}

void UIController::fly(GameObject* target) {
    if (!target) return;
    const Vec3 to = gameObject().position() + Vec3{300, 0, 0};
    const float duration = world().random().range(0.5f, 1.0f);
    tween::move(*target, to, duration,
                {.ease = EaseType::easeOutBack, .onComplete = [target] { target->setActive(false); }});
}

void UIController::ShakePosition(GameObject* g) {
    if (g) tween::shakePosition(*g, {0.2f, 0, 0}, 0.2f, {.ease = EaseType::easeInOutBounce});
}

// Shakes the position too: the rotation stays as it is.
void UIController::ShakeRotation(GameObject* g) {
    ShakePosition(g);
}

void UIController::setScroll0f(Scrollbar* s) {
    if (s) s->value = 0;
}
void UIController::setScroll0_25f(Scrollbar* s) {
    if (s) s->value = 0.25f;
}
void UIController::setScroll0_5f(Scrollbar* s) {
    if (s) s->value = 0.5f;
}
void UIController::setScroll0_75f(Scrollbar* s) {
    if (s) s->value = 0.75f;
}
void UIController::setScroll1f(Scrollbar* s) {
    if (s) s->value = 1;
}

void UIController::scroll_3MenuCenter(GameObject* g) {
    if (!g) return;
    for (GameObject* child : g->children())
        log::info(std::to_string(child->position().x) + "   " + std::to_string(child->localPosition().x));
}

}  // namespace dd
