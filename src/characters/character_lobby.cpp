#include "characters/character_lobby.h"

#include "platform/ui/ui.h"

namespace dd {

void CharacterLobby::loadListSpriteRenderer() {
    listSpriteRenderer.clear();
    GameObject* figure = gameObject().child(0);
    GameObject* root = figure ? figure->child(0) : nullptr;
    if (root) root->getComponentsInChildren(listSpriteRenderer, false);
}

void CharacterLobby::start() {
    loadListSpriteRenderer();
}

void CharacterLobby::onEnable() {
    if (listSpriteRenderer.empty()) loadListSpriteRenderer();
    if (shopSetCharacterSkin) {
        const auto dress = shopSetCharacterSkin;  // the call may replace the hook
        dress();
    }
}

}  // namespace dd
