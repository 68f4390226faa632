#pragma once

#include "platform/core/math.h"

namespace dd {
class GameObject;
}

// How the scenes' panels and rewards move. Each call attaches tween components to the object, so the
// motion replays every time the object (or a parent) is switched on, whatever code opens it. All of
// it runs in real time: a paused game still opens its panels.
namespace dd::panel_motion {

// The object's image fades in from clear to the alpha it was built with (a panel's dim backdrop).
void fadeIn(GameObject& backdrop, float time = 0.25f);

// The object grows from `from` of its size to full size with a small overshoot, after `delay`.
void popIn(GameObject& content, float delay = 0, float from = 0.6f, float time = 0.4f);

// A pooled effect's end: after `wait` the object fades out over `time` and switches itself off, back
// into its pool. Game time unless `realTime` (effects over the reward panels, which run in real time).
void fadeOutAndRetire(GameObject& effect, float wait, float time, bool realTime = false);

// The object turns about the screen's normal, one turn every `secondsPerTurn`, for as long as it shows.
void spin(GameObject& glow, float secondsPerTurn = 8);

}  // namespace dd::panel_motion
