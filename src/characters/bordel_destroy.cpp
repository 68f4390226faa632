/*
 * Destroys each entering collider's object without filtering by layer or tag.
 */
#include "characters/bordel_destroy.h"

#include "platform/physics/physics_collider.h"

namespace dd {

void BordelDestroy::onTriggerEnter2D(Collider2D& other) {
    other.gameObject().destroy();
}

}  // namespace dd
