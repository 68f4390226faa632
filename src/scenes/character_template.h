#pragma once

#include "platform/core/math.h"

namespace dd {

class GameObject;
class World;

// The duel figure, instantiated twice per attempt under the character anchors: a CharacterController
// on the root, child 0 the figure (mirrored right of the origin), its child 0 the animated root
// (Animator with "Animations/Archer", ScriptEvent), and below it the body parts "Body", "Head",
// "ArmBack", "LegBack", "LegFront", "ArmFront", "Bow", "Arrow" in the skeleton's hierarchy. Each part
// carries an ObjectPhysic, a kinematic Rigidbody2D, a collider and (all but "Body") a disabled
// HingeJoint2D to its parent part; its child 0, named like the part, draws the outfit's sprite.
inline constexpr const char* kCharacterTemplate = "Character";
// The menu figure: the same figure with a CharacterLobby on the root and no physics, playing Idle.
inline constexpr const char* kCharacterLobbyTemplate = "CharacterLobby";

// Registers both templates with the world.
void registerCharacterTemplates(World& world);

// The kill zone below the play area (BordelDestroy on a trigger box) that removes fallen parts. The
// default lies under the bottom edge of a 19.2-unit-high view centred on the origin and is wide
// enough to catch a figure thrown off either side.
GameObject& buildBordelDestroy(World& world, GameObject* parent = nullptr, Vec3 position = {0, -13, 0},
                               Vec2 size = {80, 2});

}  // namespace dd
