/*
 * Shows pooled texts and effects by finding the group with the wanted name, taking its first idle
 * instance, then placing and activating it. Being active is what marks an instance as taken, so it
 * is not handed out again until it goes inactive. A null pool is logged, while an unknown name or
 * a group without an idle instance is passed over silently.
 */
#include "duel/effect_pools.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"

namespace dd {

GameObject* EffectPools::firstIdle(const GameObject& group) {
    for (GameObject* instance : group.children())
        if (!instance->activeSelf() && !instance->destroyed()) return instance;
    return nullptr;
}

void EffectPools::setEffectText(GameObject* textPool, std::string_view nameEffect, const std::string& content,
                                Vec3 pos) {
    if (!textPool) {
        log::warn("floating text \"" + content + "\" without a text pool");
        return;
    }
    GameObject* group = nullptr;
    for (GameObject* g : textPool->children())
        if (g->name() == nameEffect && !g->destroyed()) {
            group = g;
            break;
        }
    if (!group) return;
    GameObject* instance = firstIdle(*group);
    if (!instance) return;
    GameObject* label = instance->child(0);
    Text* text = label ? label->getComponent<Text>() : nullptr;
    if (!text) {
        // A broken instance would show an empty style; leave it idle and say which one.
        log::warn("floating text style \"" + group->name() + "\": instance \"" + instance->name() +
                  "\" has no text on child 0");
        return;
    }
    // Text and position are set while the instance is still inactive, so it does not appear with
    // the content or at the place of its last use.
    text->text = content;
    instance->setPosition({pos.x, pos.y, 0});
    instance->setActive(true);
}

void EffectPools::setEffect(std::string_view idName, Vec3 pos) {
    if (!effectPool) {
        log::warn("effect \"" + std::string(idName) + "\" without an effect pool");
        return;
    }
    GameObject* group = nullptr;
    for (GameObject* g : effectPool->children())
        if (g->name() == idName && !g->destroyed()) group = g;
    if (!group) return;
    GameObject* instance = firstIdle(*group);
    if (!instance) return;
    instance->setPosition(pos);
    instance->setActive(true);
}

}  // namespace dd
