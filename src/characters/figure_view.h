#pragma once

#include "platform/core/object_id.h"

namespace dd {

// The parts of a figure template its components reach for, as the template builds them: the figure
// (turned to face the other side) and its animated root, above the body parts. Ids, not pointers:
// `World::get` gives nullptr once a part is gone.
struct FigureView {
    ObjectId figure;
    ObjectId root;
};

}  // namespace dd
