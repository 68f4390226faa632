/*
 * Reports a tutorial step as passed, but only while it is current.
 */
#include "duel/tutorial_gate.h"

#include "tutorial/tutorial.h"

namespace dd {

void passTutorialGate(int step) {
    if (Tutorial::instance && step == Tutorial::instance->checkTutorial(""))
        Tutorial::instance->setTutorial(step);
}

}  // namespace dd
