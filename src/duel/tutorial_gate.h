#pragma once

namespace dd {

// Marks tutorial step `step` done when it is the tutorial's current step; nothing otherwise.
void passTutorialGate(int step);

}  // namespace dd
