#pragma once

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/object_id.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"

namespace dd::test {

// A scene fixture's way to the parts its scene's views name; `Scene` holds the scene's `World& w`.
// A part that is gone reads as nullptr, its text as "<no text>", so a check fails where it reads.
template <class Scene>
struct ViewParts {
    GameObject* part(ObjectId id) const { return static_cast<const Scene&>(*this).w.get(id); }
    std::string textAt(ObjectId id) const {
        const GameObject* o = part(id);
        const Text* text = o ? o->getComponent<Text>() : nullptr;
        return text ? text->text : "<no text>";
    }
    Image* imageAt(ObjectId id) const {
        GameObject* o = part(id);
        return o ? o->getComponent<Image>() : nullptr;
    }
};

}  // namespace dd::test
