#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

#include "characters/character_art.h"
#include "characters/character_controller.h"
#include "duel/gameplay_controller.h"
#include "levels/stroke_rules.h"
#include "platform/core/frame_system.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_layout.h"
#include "presentation/tween_rect_position_to.h"
#include "scenes/cover_screen.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "shop/shop_controller.h"
#include "tutorial/tutorial.h"

namespace dd {

namespace {

constexpr Vec2 kArrowSize{80, 100};       // canvas units; the art points down
constexpr float kArrowGap = 12;           // between the arrow's tip and what it points at
constexpr float kBob = 16;                // how far the arrow nods towards its target
constexpr float kWorldTargetRadius = 40;  // screen half-size assumed for board dots and duellists
constexpr float kShopFoot = -707;         // the outfit panel's free foot, above the banner
constexpr float kBoardMargin = 6;         // screen pixels between a board hint and the board or labels

// Where the arrow sits relative to its target; it points the other way, at the target.
enum class Side { Above, Below, Left, Right };

Vec2 towardTarget(Side side) {
    switch (side) {
        case Side::Above:
            return {0, -1};
        case Side::Below:
            return {0, 1};
        case Side::Left:
            return {1, 0};
        case Side::Right:
            return {-1, 0};
    }
    return {0, -1};
}

GameObject* shown(GameObject* o) {
    return o && o->activeInHierarchy() ? o : nullptr;
}

GameplayController* match() {
    return GameplayController::instance;
}

// A part of a service's screens, while it shows.
GameObject* shownPart(const Component& owner, ObjectId part) {
    return shown(owner.world().get(part));
}

GameObject* shopPart(ObjectId ShopView::*part) {
    ShopController* shop = ShopController::instance;
    return shop ? shownPart(*shop, shop->view.*part) : nullptr;
}

GameObject* firstDot() {
    GameplayController* gc = match();
    return gc ? shown(gc->blueDotCell(kTutorialStartDot)) : nullptr;
}

// The blue dot nearest the stroke's end that the stroke has not reached yet.
GameObject* nextDot() {
    GameplayController* gc = match();
    if (!gc || !gc->posPointChoose()) return firstDot();
    const Vec3 from = gc->posPointChoose()->position();
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    const int dots = static_cast<int>(gc->board().blueCells().size());
    for (int id = 1; id <= dots; ++id) {
        GameObject* cell = gc->blueDotCell(id);
        if (!shown(cell) || gc->stroke().hasCollected({CollectedDot::kBlue, id})) continue;
        const Vec3 d = cell->position() - from;
        const float distance = d.x * d.x + d.y * d.y;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = cell;
        }
    }
    return best;
}

// The hero's status box, whose label counts up as the dots fly in.
GameObject* heroStrength() {
    GameplayController* gc = match();
    return gc ? shownPart(*gc, gc->views.status.sides[0].box) : nullptr;
}

GameObject* winContinue() {
    GameplayController* gc = match();
    return gc ? shownPart(*gc, gc->views.win.onward) : nullptr;
}

// The menu's buttons are out of reach while the shop covers them.
bool shopOpen() {
    ShopController* shop = ShopController::instance;
    return shop && shown(shop->skinPanel);
}

GameObject* playButton() {
    GameplayController* gc = match();
    return gc && !shopOpen() ? shownPart(*gc, gc->views.menu.play) : nullptr;
}

GameObject* shopButton() {
    return ShopController::instance && !shopOpen() ? shown(ShopController::instance->buttonMenu) : nullptr;
}

// The cell the roll's highlight is on.
GameObject* rollHighlight() {
    ShopController* shop = ShopController::instance;
    if (!shop || !shopOpen()) return nullptr;
    for (const OutfitCellView& cell : shop->view.cells)
        if (shownPart(*shop, cell.highlight)) return shop->world().get(cell.cell);
    return nullptr;
}

GameObject* firstDay() {
    GameplayController* gc = match();
    return gc ? shownPart(*gc, gc->views.rewards.calendar.days[0].cell) : nullptr;
}

// On the screen, in pixels: the top edge of the board's cells and the lowest edge of the duellists and
// their labels (infinity without them); nullopt while no board is up.
struct BoardGap {
    float boardTop = 0;
    float standBottom = std::numeric_limits<float>::infinity();
};

// The lowest point the duellists are drawn at: their feet, boots and all.
float figuresBottom(const GameplayController& gc) {
    float bottom = std::numeric_limits<float>::infinity();
    const Camera* camera = gc.world().mainCamera();
    if (!camera) return bottom;
    for (const CharacterController* c : {gc.playerCharacter(), gc.enemyCharacter()})
        if (c)
            for (const auto& quad : character_art::drawnParts(c->gameObject()))
                for (const Vec3& corner : quad)
                    bottom = std::min(bottom, camera->worldToScreenPoint(corner).y);
    return bottom;
}

std::optional<BoardGap> boardGap() {
    GameplayController* gc = match();
    if (!gc) return std::nullopt;
    std::optional<BoardGap> gap;
    for (const CellView& cell : gc->views.board.cells)
        if (const GameObject* o = shownPart(*gc, cell.cell))
            if (const auto rect = ui_layout::screenRect(*o)) {
                if (!gap) gap = BoardGap{rect->corner(1, 1).y};
                gap->boardTop = std::max(gap->boardTop, rect->corner(1, 1).y);
            }
    if (!gap) return std::nullopt;
    for (const SideStatusView& side : gc->views.status.sides)
        if (const GameObject* box = shownPart(*gc, side.box))
            if (const auto rect = ui_layout::screenRect(*box))
                gap->standBottom = std::min(gap->standBottom, rect->corner(0, 0).y);
    gap->standBottom = std::min(gap->standBottom, figuresBottom(*gc));
    return gap;
}

// Sets a board hint's card in the free space between the board and the duellists' feet: over the
// board it would hide cells the stroke must cross, over the duellists the figures it talks about.
// Where that space is lower than the card, the card shrinks to fit it.
class AboveBoard : public Component {
public:
    void place() {
        const auto gap = boardGap();
        const GameObject* panel = gameObject().parent();
        const auto panelRect = panel ? ui_layout::screenRect(*panel) : std::nullopt;
        const RectTransform* shape = getComponent<RectTransform>();
        const Canvas* canvas = ui_layout::canvasOf(gameObject());
        const float pixels = canvas ? ui_layout::pixelsPerUnit(*canvas) : 0;
        if (!gap || !panelRect || !shape || pixels <= 0) return;
        const float natural = shape->size.y * pixels;
        const float room = gap->standBottom - gap->boardTop - 2 * kBoardMargin;
        const float scale = std::clamp(room / natural, 0.0f, 1.0f);
        const float centre = gap->boardTop + kBoardMargin + natural * scale / 2;
        const Vec3 local = gameObject().localPosition();
        gameObject().setLocalPosition({local.x, (centre - panelRect->pivotPoint.y) / pixels, local.z});
        gameObject().setLocalScale({scale, scale, 1});
    }
};

// Keeps a hint's arrow beside what the hint asks for, wherever that is this frame (buttons slide in,
// boards are built per level). While there is nothing to point at, the arrow hides and the card goes
// clear (it stays the active hint): a player who leaves a match half-way sees no board hint on the
// menu, and the Continue hint waits for Continue. A target under a popup counts as nothing to point
// at, so no hint lies over the popup the player is reading.
class HintPointer : public Component {
public:
    std::function<GameObject*()> target;
    Side side = Side::Above;
    ObjectId arrowId;

    void place() {
        GameObject* arrow = world().get(arrowId);
        GameObject* card = gameObject().parent();
        const Canvas* canvas = ui_layout::canvasOf(gameObject());
        GameObject* aim = target ? target() : nullptr;
        const auto at = aim ? ui_layout::screenPoint(*aim) : std::nullopt;
        const auto cardRect = card ? ui_layout::screenRect(*card) : std::nullopt;
        const float pixels = canvas ? ui_layout::pixelsPerUnit(*canvas) : 0;
        if (!arrow) return;
        // A stopped game (the pause panel) is no time for hints.
        const bool pointing =
            at && cardRect && pixels > 0 && world().time().timeScale > 0 && !underCoverScreen(*aim);
        if (CanvasGroup* group = card ? card->getComponent<CanvasGroup>() : nullptr)
            group->alpha = pointing ? 1 : 0;
        if (!pointing) {
            arrow->setActive(false);
            return;
        }
        // Half the target's extent along the arrow's axis, in canvas units.
        Vec2 half{kWorldTargetRadius, kWorldTargetRadius};
        if (ui_layout::canvasOf(*aim))
            if (const auto rect = ui_layout::screenRect(*aim)) half = rect->size * (0.5f / pixels);
        const Vec2 toward = towardTarget(side);
        const float reach =
            std::fabs(toward.x) * half.x + std::fabs(toward.y) * half.y + kArrowGap + kArrowSize.y / 2;
        // In the card's own units: a card shrunk to its space shrinks its pointer with it.
        const float cardScale = card->localScale().x > 0 ? card->localScale().x : 1;
        const Vec2 centre =
            ((*at - cardRect->pivotPoint) * (1 / pixels) - toward * reach * cardScale) * (1 / cardScale);
        gameObject().setLocalPosition({centre.x, centre.y, 0});
        arrow->setActive(true);
    }
};

// Lays the hints out once a frame after the updates and routines ran: a popup a routine opened this
// frame hides the hints it covers before the frame is drawn.
class HintLayout : public FrameSystem {
public:
    explicit HintLayout(World&) {}
    void add(ObjectId card) { cards_.push_back(card); }

    void advance(World& world) override {
        std::erase_if(cards_, [&](ObjectId id) { return !world.get(id); });
        for (ObjectId id : cards_) {
            GameObject* card = world.get(id);
            if (!card->activeInHierarchy()) continue;
            if (auto* above = card->getComponent<AboveBoard>()) above->place();
            if (GameObject* holder = card->find("Pointer"))
                if (auto* pointer = holder->getComponent<HintPointer>()) pointer->place();
        }
    }

private:
    std::vector<ObjectId> cards_;  // of every tutorial built, gone ones dropped
};

void addPointer(GameObject& card, Side side, std::function<GameObject*()> target) {
    World& world = card.world();
    GameObject& holder = ui_kit::element(card, "Pointer", {0, 0}, {0, 0});
    Image& arrow = ui_kit::image(holder, "Arrow", {0, 0}, kArrowSize, {1, 1, 1, 1},
                                 ui_kit::sprite(world, "UI/Hud/HintArrow"));
    arrow.raycastTarget = false;
    arrow.gameObject().setActive(false);  // shown once placed
    const Vec2 toward = towardTarget(side);
    // The art points down: turn it to face the target.
    const float turn = std::atan2(toward.y, toward.x) * 180 / 3.14159265f + 90;
    arrow.gameObject().setLocalEulerAngles({0, 0, turn});
    // A gentle nod towards the target, forever while the hint shows.
    auto& bob = arrow.gameObject().addComponent<TweenRectPositionTo>();
    bob.valueFrom = {0, 0, 0};
    bob.valueTo = {toward.x * kBob, toward.y * kBob, 0};
    bob.tweenTime = 0.45f;
    bob.loopType = LoopType::pingPong;
    bob.easeType = EaseType::easeInOutSine;
    bob.ignoreTimescale = true;
    HintPointer& pointer = holder.addComponent<HintPointer>();
    pointer.side = side;
    pointer.target = std::move(target);
    pointer.arrowId = arrow.gameObject().id();
}

}  // namespace

// One hint overlay per tutorial step, under the tutorial's first child.
void buildTutorial(World& world, GameObject& canvas) {
    struct Hint {
        const char* text;
        float y;  // placed where it hides neither what it points at nor the duellists
        Side side;
        GameObject* (*target)();
        bool aboveBoard = false;  // then placed each frame by AboveBoard instead
    };
    static constexpr Hint kHints[] = {
        // Each hint says what finishes its step; its arrow shows where.
        {"Tap Play to start your first duel", -260, Side::Right, playButton},
        {"Get ready: here's your board", 140, Side::Above, firstDot, true},
        {"Start at this dot and drag", 140, Side::Above, firstDot, true},
        {"Collect every dot, then let go", 140, Side::Above, nextDot, true},
        {"Every dot powers your archer!", -640, Side::Right, heroStrength},
        {"You won! Tap Continue", -640, Side::Right, winContinue},
        {"Open the outfit shop", 420, Side::Below, shopButton},
        // The shop's hints sit at its foot, under the talent line.
        {"Roll for a new outfit", kShopFoot, Side::Above, [] { return shopPart(&ShopView::roll); }},
        {"Good luck!", kShopFoot, Side::Above, rollHighlight},
        {"Close the shop", kShopFoot, Side::Left, [] { return shopPart(&ShopView::close); }},
        {"Claim your daily reward", -700, Side::Above, firstDay},
        {"Tap Play for your next duel", -260, Side::Right, playButton},
    };
    TutorialView view;
    static_assert(std::size(kHints) == std::tuple_size_v<decltype(view.hints)>);
    World::BuildScope scope(world);
    GameObject& root = ui_kit::element(canvas, "Tutorial", {0, 0}, {1080, 1920});
    GameObject& panel = ui_kit::element(root, "TutorialPanel", {0, 0}, {1080, 1920});
    for (std::size_t step = 0; step < std::size(kHints); ++step) {
        const Hint& hint = kHints[step];
        GameObject& card = ui_kit::image(panel, "Hint", {0, hint.y}, {900, 160}, {1, 1, 1, 1},
                                         ui_kit::sprite(world, "UI/Panels/Notice_900x160"))
                               .gameObject();
        card.getComponent<Image>()->raycastTarget = false;  // a hint never blocks what it points at
        card.addComponent<CanvasGroup>().alpha = 0;         // clear until its pointer finds the target
        ui_kit::text(card, "Text", {0, 0}, {860, 150}, hint.text, 52, {1, 1, 1, 1});
        if (hint.aboveBoard) card.addComponent<AboveBoard>();
        addPointer(card, hint.side, hint.target);
        world.system<HintLayout>().add(card.id());
        card.setActive(false);
        view.hints[step] = card.id();
    }
    root.addComponent<Tutorial>().view = view;
}

}  // namespace dd
