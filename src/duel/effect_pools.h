#pragma once

#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace dd {

class GameObject;

// The match's pooled effects and floating texts. A pool's direct children are groups named after
// what they show; a group's children are prepared instances, idle while inactive. An instance goes
// back to its pool by switching itself off when its animation ends, so nothing is created or
// destroyed while playing. A missing group or an exhausted one shows nothing.
class EffectPools {
public:
    GameObject* textEffectPool = nullptr;  // "GreenText", "GreenTextLarge", "RedText"; text on child 0
    GameObject* effectPool = nullptr;      // "EndDrawEffect", "HeadShotEffect", "FireworkWin", ...

    // Shows `content` in the style `nameEffect` of `textPool` at (pos.x, pos.y, 0). Of several groups
    // with the style's name the first is used.
    void setEffectText(GameObject* textPool, std::string_view nameEffect, const std::string& content,
                       Vec3 pos);
    // Plays one instance of the group `idName` of `effectPool` at `pos`. Of several groups with the
    // name the last is used.
    void setEffect(std::string_view idName, Vec3 pos);

    // The first idle instance of a group in child order, or nullptr.
    static GameObject* firstIdle(const GameObject& group);
};

}  // namespace dd
