#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace dd {

// Grows a backdrop, keeping its proportions, until it covers the whole window whatever its shape: an
// interface image by its rectangle (its children keep their places), a world sprite by its scale to
// the main camera's view. Never below the size it was built with.
class CoverScreen : public Component {
public:
    void fit();

protected:
    // Fitted as it comes on too, so a panel switched on after the frame's updates is never seen
    // at its built size.
    void onEnable() override { fit(); }
    void update() override { fit(); }

private:
    bool measured_ = false;
    Vec2 built_;  // the rectangle it was built with
};

}  // namespace dd
