#pragma once

#include <string>

#include "platform/core/game_object.h"
#include "platform/ui/ui.h"

namespace dd::test {

inline const Text* textOf(const GameObject* o) {
    return o ? o->getComponent<Text>() : nullptr;
}

// The first active instance of a floating-text style in a text pool, or nullptr.
inline const GameObject* shownText(const GameObject& pool, const std::string& style) {
    const GameObject* group = pool.find(style);
    if (!group) return nullptr;
    for (const GameObject* instance : group->children())
        if (instance->activeSelf()) return instance;
    return nullptr;
}

}  // namespace dd::test
