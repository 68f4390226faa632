#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace dd {

// Scene-bound calls raised by the tween components.
using SceneEvent = std::vector<std::function<void()>>;
using SceneFloatEvent = std::vector<std::function<void(float)>>;

// Base of the scene-configured animations. A member animates one property of its own object when it
// becomes enabled (and at creation with autoPlay); disabling stops every tween on the object, so the
// next enabling plays from the beginning.
class TweenComponent : public Component {
public:
    std::string name;  // label in the scene only
    bool autoPlay = false;
    float waitTime = 0;
    float tweenTime = 2;
    LoopType loopType = LoopType::none;
    EaseType easeType = EaseType::linear;
    bool ignoreTimescale = false;

    // Starts the animation; the base has none.
    virtual void tweenPlay() {}

    // Targets for scene events. Each ignores a missing argument.
    void LoadLevel(const std::string& screenName);
    void LoadLevelAdditive(const std::string& screenName);
    void EnableSceneObject(GameObject* go);
    void DisableSceneObject(GameObject* go);
    void DestroySceneObject(GameObject* go);
    void EnableComponent(Component* mb);
    void DisableComponent(Component* mb);
    void DestroyObject(GameObject* obj);
    void PlayTween(TweenComponent* tween);

    static void raise(const SceneEvent& event);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // Runs at creation before an autoPlay: members look up the parts they drive here.
    virtual void findTargets() {}

    // The five timing settings with the given callbacks.
    TweenOptions timing(std::function<void()> onStart, std::function<void(float)> onUpdate,
                        std::function<void()> onComplete) const;
};

}  // namespace dd
