/*
 * Gives the tween components their life cycle and shared timing. Creation looks up targets and may
 * play, enabling plays, and disabling stops the object's tweens; members override tweenPlay and
 * hand their callbacks to timing(). The remaining methods are null-tolerant actions for scene
 * events to bind.
 */
#include "presentation/tween_component.h"

#include <utility>

#include "platform/core/world.h"

namespace dd {

void TweenComponent::raise(const SceneEvent& event) {
    // A copy: a bound call may rebind the event it was raised from.
    const SceneEvent calls = event;
    // Empty entries are skipped, since calling an empty std::function throws.
    for (const auto& call : calls)
        if (call) call();
}

void TweenComponent::awake() {
    findTargets();
    if (autoPlay) tweenPlay();
}

void TweenComponent::onEnable() {
    tweenPlay();
}

void TweenComponent::onDisable() {
    // Works on the whole object, so tweens started by its other components stop too.
    tween::stopAll(gameObject());
}

TweenOptions TweenComponent::timing(std::function<void()> onStart, std::function<void(float)> onUpdate,
                                    std::function<void()> onComplete) const {
    // The duration is not among the options: members pass tweenTime to the tween call separately.
    return {.delay = waitTime,
            .ease = easeType,
            .loop = loopType,
            .realTime = ignoreTimescale,
            .onStart = std::move(onStart),
            .onUpdate = std::move(onUpdate),
            .onComplete = std::move(onComplete)};
}

void TweenComponent::LoadLevel(const std::string& screenName) {
    if (screenName.empty()) return;
    world().scenes().loadScene(screenName);
}

void TweenComponent::LoadLevelAdditive(const std::string& screenName) {
    if (screenName.empty()) return;
    world().scenes().loadScene(screenName, LoadSceneMode::Additive);
}

void TweenComponent::EnableSceneObject(GameObject* go) {
    if (go) go->setActive(true);
}

void TweenComponent::DisableSceneObject(GameObject* go) {
    if (go) go->setActive(false);
}

void TweenComponent::DestroySceneObject(GameObject* go) {
    if (go) go->destroy();
}

void TweenComponent::EnableComponent(Component* mb) {
    if (mb) mb->setEnabled(true);
}

void TweenComponent::DisableComponent(Component* mb) {
    if (mb) mb->setEnabled(false);
}

void TweenComponent::DestroyObject(GameObject* obj) {
    if (obj) obj->destroy();
}

void TweenComponent::PlayTween(TweenComponent* tween) {
    // Calls tweenPlay directly, so it also starts members whose onEnable does not play.
    if (tween) tween->tweenPlay();
}

}  // namespace dd
