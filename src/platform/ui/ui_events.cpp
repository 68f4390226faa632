/*
 * Hit-tests the pointer against the canvases and turns a press and release on one button into a
 * click. Each test walks the canvases in draw order to find a target, then climbs its parents to a
 * button. Only the pressed button's id is kept between the two events.
 */
#include "platform/ui/ui_events.h"

#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_layout.h"

namespace dd {

namespace {
bool blocksRaycasts(const GameObject& object) {
    // One enabled group with the flag off, here or on any ancestor, decides; disabled groups are
    // passed over.
    for (const GameObject* o = &object; o; o = o->parent())
        if (const auto* group = o->getComponent<CanvasGroup>();
            group && group->enabled() && !group->blocksRaycasts)
            return false;
    return true;
}

bool groupsInteractable(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (const auto* group = o->getComponent<CanvasGroup>();
            group && group->enabled() && !group->interactable)
            return false;
    return true;
}
}  // namespace

GameObject* UiEventSystem::targetAt(Vec2 screen) const {
    GameObject* top = nullptr;
    for (Canvas* canvas : ui_layout::canvasesInDrawOrder(world_)) {
        ui_layout::forEachInDrawOrder(*canvas, [&](GameObject& o, float) {
            const auto* image = o.getComponent<Image>();
            const auto* raw = o.getComponent<RawImage>();
            const bool target =
                (image && image->enabled() && image->raycastTarget) || (raw && raw->enabled());
            if (!target || !blocksRaycasts(o)) return;
            // Later visits are drawn higher, so the last hit replaces earlier ones.
            if (const auto rect = ui_layout::screenRect(o); rect && rect->contains(screen)) top = &o;
        });
    }
    return top;
}

Button* UiEventSystem::buttonOf(GameObject* target) {
    for (GameObject* o = target; o; o = o->parent())
        if (auto* button = o->getComponent<Button>(); button && button->enabled()) return button;
    return nullptr;
}

void UiEventSystem::advance(World& world) {
    const Input& in = world.input();
    if (in.pointerDown()) {
        Button* button = buttonOf(targetAt(in.pointerPosition()));
        pressed_ = button ? button->gameObject().id() : ObjectId{};
    }
    // Not an else: a press and release reported in one frame still click.
    if (in.pointerUp()) {
        Button* button = buttonOf(targetAt(in.pointerPosition()));
        const bool same = button && button->gameObject().id() == pressed_;
        pressed_ = {};
        // Groups are checked only now, so a button in a non-interactable group still takes the
        // press.
        if (same && groupsInteractable(button->gameObject())) button->click();
    }
}

}  // namespace dd
