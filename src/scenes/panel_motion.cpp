/*
 * Attaches ready-set tween components for panels, rewards and pooled effects. Each call only
 * configures a new component and returns, and the motion itself runs later. An earlier tween on
 * the object is not looked for, so a second call adds a second tween.
 */
#include "scenes/panel_motion.h"

#include "platform/core/game_object.h"
#include "platform/ui/ui.h"
#include "presentation/tween_alpha_to.h"
#include "presentation/tween_local_rotation_to_none_reset.h"
#include "presentation/tween_scale_to.h"

namespace dd::panel_motion {

void fadeIn(GameObject& backdrop, float time) {
    const Image* image = backdrop.getComponent<Image>();
    TweenAlphaTo& fade = backdrop.addComponent<TweenAlphaTo>();
    fade.valueFrom = 0;
    // The alpha is read at this moment, so the image needs its final colour before the call;
    // without an image the fade ends at 1.
    fade.valueTo = image ? image->color.a : 1;
    fade.tweenTime = time;
    fade.easeType = EaseType::easeOutQuad;
    fade.ignoreTimescale = true;
}

void popIn(GameObject& content, float delay, float from, float time) {
    TweenScaleTo& pop = content.addComponent<TweenScaleTo>();
    pop.valueFrom = {from, from, 1};
    pop.valueTo = {1, 1, 1};
    pop.waitTime = delay;
    pop.tweenTime = time;
    pop.easeType = EaseType::easeOutBack;
    pop.ignoreTimescale = true;
}

void fadeOutAndRetire(GameObject& effect, float wait, float time, bool realTime) {
    // The group lets the children fade along with the object; an existing one is reused.
    if (!effect.getComponent<CanvasGroup>()) effect.addComponent<CanvasGroup>();
    TweenAlphaTo& fade = effect.addComponent<TweenAlphaTo>();
    fade.valueFrom = 1;
    fade.valueTo = 0;
    fade.waitTime = wait;
    fade.tweenTime = time;
    fade.ignoreTimescale = realTime;
    // The callback belongs to a tween on this same object.
    GameObject* self = &effect;
    fade.onComplete.push_back([self] { self->setActive(false); });
}

void spin(GameObject& glow, float secondsPerTurn) {
    // Clockwise, endless; a whole turn per run, so the restart is seamless.
    TweenLocalRotationToNoneReset& turn = glow.addComponent<TweenLocalRotationToNoneReset>();
    turn.valueFrom = {0, 0, 0};
    turn.valueTo = {0, 0, -360};
    turn.tweenTime = secondsPerTurn;
    turn.loopType = LoopType::loop;
    turn.ignoreTimescale = true;
}

}  // namespace dd::panel_motion
