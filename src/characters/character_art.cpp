/*
 * Walks a figure's object tree and gives the world corners of each shown part's canvas.
 */
#include "characters/character_art.h"

#include <string>

#include "platform/core/game_object.h"

namespace dd::character_art {

std::vector<std::array<Vec3, 4>> drawnParts(const GameObject& figure) {
    std::vector<std::array<Vec3, 4>> quads;
    std::vector<const GameObject*> todo{&figure};
    while (!todo.empty()) {
        const GameObject* o = todo.back();
        todo.pop_back();
        // Skipped before its children are pushed, so a hidden object hides its whole branch.
        if (!o->activeInHierarchy()) continue;
        for (const GameObject* c : o->children()) todo.push_back(c);
        // A bone is named after its part and holds its art, a child of the same name.
        const PartCanvas* canvas = part(o->name());
        // The art object bears a part's name too, but without a child of that name it adds no
        // second quad.
        if (!canvas || !o->find(std::string(canvas->name))) continue;
        // Corners run round the canvas from its bottom left.
        quads.push_back({o->transformPoint({canvas->left, canvas->bottom, 0}),
                         o->transformPoint({canvas->right, canvas->bottom, 0}),
                         o->transformPoint({canvas->right, canvas->top, 0}),
                         o->transformPoint({canvas->left, canvas->top, 0})});
    }
    return quads;
}

}  // namespace dd::character_art
