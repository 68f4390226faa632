/*
 * Keeps one surviving instance that sets the frame pacing, reads the campaign level from the store
 * once and publishes the frame rate as it updates. A duplicate destroys its object in awake, and
 * the instance checks in the later callbacks keep it from doing any work.
 */
#include "config/level_carrier.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/notices.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui.h"

namespace dd {

void LevelCarrier::awake() {
    if (!claimInstance(instance, this)) {
        gameObject().destroy();
        return;
    }
    gameObject().dontDestroyOnLoad();
    Time& time = world().time();
    time.screenNeverSleeps = true;
    time.vSync = false;
    time.targetFrameRate = 60;
}

void LevelCarrier::onEnable() {
    if (instance != this || loaded_) return;
    // Enabling again keeps the level reached in play instead of reading the stored one over it.
    loaded_ = true;
    level = world().store().getInt("LevelCampaign");
    if (level < 0) {
        log::error("LevelCarrier: stored level " + std::to_string(level) + " is negative; playing level 0");
        level = 0;
    } else if (level > maxLevel) {
        log::error("LevelCarrier: stored level " + std::to_string(level) + " is past the last level " +
                   std::to_string(maxLevel) + "; playing that one");
        level = maxLevel;
    }
}

void LevelCarrier::update() {
    if (instance != this) return;
    const Time& time = world().time();
    // Guards the division; at time scale 1 a frame of 0.016 s publishes 62.
    if (time.deltaTime > 0)
        world().system<Notices>().publish(
            FrameRateMeasured{static_cast<int>(time.timeScale / time.deltaTime)});
}

void LevelCarrier::onDestroy() {
    releaseInstance(instance, this);
}

void LevelCarrier::setLog(std::string_view s) {
    GameObject* object = world().find("LogText");
    if (!object) return;
    if (Text* text = object->getComponent<Text>()) text->text += "\n" + std::string(s);
}

}  // namespace dd
