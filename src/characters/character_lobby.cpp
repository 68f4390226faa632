/*
 * Collects the sprite renderers under the lobby figure's root and announces the figure whenever it
 * is enabled.
 */
#include "characters/character_lobby.h"

#include "platform/core/notices.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"

namespace dd {

void CharacterLobby::loadListSpriteRenderer() {
    // Cleared first, so a missing root leaves the list empty and the next onEnable tries again.
    listSpriteRenderer.clear();
    if (GameObject* root = world().get(view.root)) root->getComponentsInChildren(listSpriteRenderer, false);
}

void CharacterLobby::start() {
    loadListSpriteRenderer();
}

void CharacterLobby::onEnable() {
    if (listSpriteRenderer.empty()) loadListSpriteRenderer();
    world().system<Notices>().publish(LobbyFigureEnabled{});
}

}  // namespace dd
