#pragma once

#include "platform/core/component.h"

namespace dd {

class CharacterController;
class Collider2D;
class HingeJoint2D;
class Rigidbody2D;

// Marks one body part of a duel figure; the object's name is the part's ("Head", "Body", "Arrow").
// The template sets the physics pieces, the owning character fills itself in when it lists its parts.
class ObjectPhysic : public Component {
public:
    Rigidbody2D* body = nullptr;
    Collider2D* collider2d = nullptr;
    HingeJoint2D* hingeJoint2d = nullptr;  // none on the part the others hang from
    CharacterController* characterController = nullptr;

protected:
    void onDestroy() override;
};

}  // namespace dd
