/*
 * Compares an animation event's name with the eventCall text and ignores other names.
 */
#include "characters/script_event.h"

#include "config/static_var.h"

namespace dd {

void ScriptEvent::onAnimationEvent(const std::string& functionName) {
    if (functionName == StaticVar::name(StaticVar::eventAnimationKey::eventCall)) eventCall();
}

}  // namespace dd
