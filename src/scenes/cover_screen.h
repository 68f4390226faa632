#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object_id.h"

namespace dd {

class GameObject;

// Grows a backdrop, keeping its proportions, until it covers the whole window whatever its shape: an
// interface image by its rectangle (its children keep their places), a world sprite by its scale to
// the main camera's view. Never below the size it was built with. On a window wider than its art, the
// art grows only to the window's height and mirrored copies of it fill the sides, so the sky and the
// hills reach every edge rather than one copy grown until only its flat middle shows.
class CoverScreen : public Component {
public:
    // Whether what lies beneath is out of sight: false for a clear touch blocker. A popup's dark
    // layer hides from the moment it is switched on, while it still fades in.
    bool hidesBelow = true;

    void fit();

protected:
    // Fitted as it comes on too, so a panel switched on after the frame's updates is never seen
    // at its built size.
    void onEnable() override { fit(); }
    void update() override { fit(); }

private:
    // `perSide` mirrored copies of the art each side, `step` apart in the backdrop's own units.
    void fitWings(int perSide, Vec2 step);

    bool measured_ = false;
    std::vector<ObjectId> wings_;  // left and right by turns, nearest first
    Vec2 built_;                   // the rectangle it was built with
};

// Whether a full-window layer that hides what is beneath it (a popup's dark layer, the menu's stand)
// is drawn after the object and lies over its place on the screen.
bool underCoverScreen(const GameObject& object);

}  // namespace dd
