#pragma once

#include "platform/core/component.h"

namespace dd {

// Keeps the active children of its object in a centred row, `pitch` canvas units apart, so a row whose
// buttons come and go never leaves a gap (a result panel with only its triple-reward video left).
// Heights are left alone.
class RowLayout : public Component {
public:
    float pitch = 380;

    void arrange();

protected:
    void update() override { arrange(); }
};

}  // namespace dd
