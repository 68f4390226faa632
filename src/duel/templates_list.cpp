/*
 * Gives bounds-checked sprite lookups and keeps one shared instance: a component whose claim fails
 * on awakening destroys its own game object.
 */
#include "duel/templates_list.h"

#include "platform/core/game_object.h"

namespace dd {

SpriteRef TemplatesList::pick(const std::vector<SpriteRef>& sprites, int colorIndex) {
    if (colorIndex < 0 || colorIndex >= static_cast<int>(sprites.size())) return nullptr;
    return sprites[colorIndex];
}

void TemplatesList::awake() {
    if (!claimInstance(instance, this)) gameObject().destroy();
}

void TemplatesList::onDestroy() {
    releaseInstance(instance, this);
}

}  // namespace dd
