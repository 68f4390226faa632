#include "scenes/character_template.h"

#include <cmath>
#include <string>
#include <unordered_map>

#include "characters/bordel_destroy.h"
#include "characters/character_art.h"
#include "characters/character_controller.h"
#include "characters/character_lobby.h"
#include "characters/object_physic.h"
#include "characters/script_event.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_collider.h"
#include "platform/physics/physics_hinge_joint.h"
#include "platform/resources/resources.h"
#include "platform/ui/ui.h"

namespace dd {

namespace {

// How a part falls: its mass and how far its hinge lets it turn from the pose it died in. The
// figure weighs 14 kg, so the duel's push of 1000 N on the head for one step topples it back onto
// the stage's ground.
struct PartBody {
    std::string_view name;
    float mass;
    float turnLimit;  // degrees either way
};
constexpr PartBody kBodies[] = {
    {"Body", 5.0f, 0},     {"Head", 2.0f, 40},     {"ArmBack", 1.2f, 130}, {"ArmFront", 1.2f, 130},
    {"LegBack", 1.8f, 80}, {"LegFront", 1.8f, 80}, {"Bow", 0.8f, 35},      {"Arrow", 0.2f, 10},
};

const PartBody& bodyOf(std::string_view name) {
    for (const PartBody& b : kBodies)
        if (b.name == name) return b;
    static constexpr PartBody fallback{"", 0.5f, 60};
    return fallback;
}

// A collider along the bone from the joint to its tip, as thick as the bone; the head is a ball on
// its bone and the bow a bar through its grip.
Collider2D& addCollider(GameObject& bone, const SkeletonPart& part) {
    const Vec2 tip = part.tip;
    const float length = std::sqrt(tip.x * tip.x + tip.y * tip.y);
    if (part.name == "Head") {
        auto& c = bone.addComponent<CircleCollider2D>(std::max(part.width, length) / 2);
        c.setOffset(tip * 0.5f);
        return c;
    }
    if (part.name == "Bow") {
        auto& c = bone.addComponent<BoxCollider2D>(Vec2{std::max(part.width, 0.1f), 2 * length});
        c.setOffset({-0.05f, 0});
        return c;
    }
    const bool alongX = std::fabs(tip.x) > std::fabs(tip.y);
    const float width = std::max(part.width, 0.05f);
    auto& c = alongX ? bone.addComponent<CapsuleCollider2D>(Vec2{length + width, width},
                                                            CapsuleCollider2D::Direction::horizontal)
                     : bone.addComponent<CapsuleCollider2D>(Vec2{width, length + width},
                                                            CapsuleCollider2D::Direction::vertical);
    c.setOffset(tip * 0.5f);
    return c;
}

void addPhysics(GameObject& bone, const SkeletonPart& part, Rigidbody2D* parentBody,
                std::unordered_map<std::string, Rigidbody2D*>& bodies) {
    const PartBody& settings = bodyOf(part.name);
    auto& body = bone.addComponent<Rigidbody2D>(BodyType::kinematic);
    body.setMass(settings.mass);
    body.setGravityScale(0);  // alive, the animator carries the figure
    body.setAngularDamping(0.4f);
    Collider2D& collider = addCollider(bone, part);
    auto& physic = bone.addComponent<ObjectPhysic>();
    physic.body = &body;
    physic.collider2d = &collider;
    if (parentBody) {
        auto& hinge = bone.addComponent<HingeJoint2D>();
        hinge.setConnectedBody(parentBody);
        hinge.setAnchor({0, 0});  // the joint is the part's origin
        if (settings.turnLimit > 0) {
            hinge.setUseLimits(true);
            hinge.setLimits(-settings.turnLimit, settings.turnLimit);
        }
        hinge.setEnabled(false);  // on when the figure falls
        physic.hingeJoint2d = &hinge;
    }
    bodies[part.name] = &body;
}

// child 0 "Figure" -> child 0 "Root" (animated) -> the skeleton's parts, each with its art as child 0.
FigureView buildFigure(GameObject& root, bool withPhysics) {
    World& world = root.world();
    GameObject& figure = world.createObject("Figure", &root);
    GameObject& animated = world.createObject("Root", &figure);
    const FigureView view{figure.id(), animated.id()};
    auto controller = world.system<AnimationSystem>().controller(character_art::kController);
    if (!controller) {
        log::error("character template: no archer controller; the figure is empty");
        return view;
    }

    Resources* resources = world.hasResources() ? &world.resources() : nullptr;
    const std::string folder = "Characters/" + std::to_string(character_art::kDefaultFolder) + "/";
    std::unordered_map<std::string, GameObject*> bones;
    std::unordered_map<std::string, Rigidbody2D*> bodies;
    for (const SkeletonPart& part : controller->skeleton()) {
        GameObject* parent = &animated;
        if (!part.parent.empty()) {
            auto it = bones.find(part.parent);
            if (it == bones.end()) {
                log::error("character template: part \"" + part.name + "\" before its parent");
                continue;
            }
            parent = it->second;
        }
        GameObject& bone = world.createObject(part.name, parent);
        bone.setLocalPosition({part.position.x, part.position.y, 0});
        bone.setLocalEulerAngles({0, 0, part.rotation});
        bones[part.name] = &bone;

        if (const auto* canvas = character_art::part(part.name)) {
            GameObject& art = world.createObject(part.name, &bone);
            const Vec2 c = canvas->center();
            art.setLocalPosition({c.x, c.y, 0});
            auto& renderer = art.addComponent<SpriteRenderer>();
            renderer.sortingOrder = canvas->sortingOrder;
            if (resources) renderer.sprite = resources->loadSprite(folder + part.name);
        }
        if (withPhysics) {
            auto parentBody = bodies.find(part.parent);
            addPhysics(bone, part, parentBody == bodies.end() ? nullptr : parentBody->second, bodies);
        }
    }
    animated.addComponent<Animator>(controller);
    animated.addComponent<ScriptEvent>();
    return view;
}

}  // namespace

void registerCharacterTemplates(World& world) {
    world.registerTemplate(kCharacterTemplate, [](GameObject& root) {
        // First, so its awake mirrors the figure before the colliders take their shapes.
        root.addComponent<CharacterController>();
        buildFigure(root, true);
    });
    world.registerTemplate(kCharacterLobbyTemplate, [](GameObject& root) {
        const FigureView figure = buildFigure(root, false);
        root.addComponent<CharacterLobby>().view = figure;
    });
}

GameObject& buildBordelDestroy(World& world, GameObject* parent, Vec3 position, Vec2 size) {
    GameObject& zone = world.createObject("BordelDestroy", parent);
    zone.setPosition(position);
    auto& trigger = zone.addComponent<BoxCollider2D>(size);
    trigger.setTrigger(true);
    zone.addComponent<BordelDestroy>();
    return zone;
}

}  // namespace dd
