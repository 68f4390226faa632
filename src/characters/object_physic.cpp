#include "characters/object_physic.h"

#include "characters/character_controller.h"

namespace dd {

// A part that falls into the kill zone goes on its own; its character must stop reaching for it.
void ObjectPhysic::onDestroy() {
    if (characterController) characterController->forgetPart(*this);
    characterController = nullptr;
}

}  // namespace dd
