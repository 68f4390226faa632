/*
 * Ties the match controller to its scene's life and frames. Awake claims the single instance
 * before it starts listening to notices, each update polls the developer keys, the stroke, the
 * hint and the hurry in that order, and onDestroy gives the instance back.
 */
#include "duel/gameplay_controller.h"

#include "config/developer_options.h"
#include "levels/playable_map.h"
#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/resources/resources.h"

namespace dd {

void GameplayController::awake() {
    if (!claimInstance(instance, this)) {
        gameObject().destroy();
        // Returning here keeps a duplicate from answering notices beside the first controller.
        return;
    }
    listenToNotices();
}

void GameplayController::onDestroy() {
    releaseInstance(instance, this);
}

void GameplayController::update() {
    if (world().system<DeveloperOptions>().enabled) developerShortcut();
    if (match_.isCreateMap()) checkMove();
    hint_.follow();
    followHurry();
}

// A duel that ended without a result (a figure gone) leaves no hurry behind.
void GameplayController::followHurry() {
    if (!hurry_.accepting()) return;
    // Closing ends the frame's work, so a tap in that same frame requests nothing.
    if (!director_.running() && !results_.placing()) return hurry_.close();
    const Input& in = world().input();
    if (in.pointerDown() || in.keyReleased(Key::Space) || in.keyReleased(Key::Enter)) hurry_.request();
}

std::optional<MapData> GameplayController::loadMapData(int level_Int, int id_LevelMap) const {
    const Resources& resources = world().resources();
    return loadPlayableMap(level_Int, id_LevelMap,
                           [&resources](const std::string& path) { return resources.loadText(path); });
}

}  // namespace dd
