#pragma once

#include "platform/core/math.h"

namespace dd {

class GameObject;

// Lays a line object (pivot at its left end) from A to B at the board's line thickness.
void stretchLine(GameObject& line, Vec2 a, Vec2 b);

}  // namespace dd
