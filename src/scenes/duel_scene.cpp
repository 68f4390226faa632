#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "config/level_carrier.h"
#include "duel/gameplay_controller.h"
#include "duel/templates_list.h"
#include "levels/map_data.h"
#include "platform/core/world.h"
#include "platform/physics/physics_collider.h"
#include "platform/resources/sprite.h"
#include "platform/ui/ui.h"
#include "presentation/func_fly.h"
#include "presentation/tween_alpha_to.h"
#include "presentation/tween_local_rotation_to_none_reset.h"
#include "presentation/tween_position_to.h"
#include "presentation/tween_scale_to.h"
#include "presentation/ui_controller.h"
#include "scenes/character_template.h"
#include "scenes/panel_motion.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"

namespace dd {

namespace {

using ui_kit::kInk;
using ui_kit::kWhite;
// Board geometry: a world canvas at 0.01, so 100 canvas units are one world unit.
constexpr float kGridMiddle = (kBoardSize + 1) * 0.5f;  // the board coordinate at the centre
constexpr float kCell = 90;                             // 0.9 world units between neighbouring cells
constexpr float kCanvasScale = 0.01f;
constexpr Vec3 kBoardCentre{0, -2.8f, 0};  // below the duellists, clear of the banner strip
// High enough over the board for the tutorial's hint cards to fit between the board and the feet,
// low enough for the strength texts rising off the labels to stay on the screen.
constexpr Vec3 kStickPos{0, 3.8f, 0};
constexpr float kAnchorX = 3;
// The stage of the duel, around the stand's origin at the duellists' feet. They step closer for the
// duel, so the camera can come nearer on a narrow screen; the walls stand far enough out for a figure
// to fall flat beside them.
constexpr float kDuelAnchorX = 2.0f;
constexpr float kWallX = 4.2f;        // the walls' inner faces
constexpr float kDrawnBeyond = 0.3f;  // a part's drawing around its bone, seen beside a wall
// The status box's middle over the feet: its lower edge clears the head's whole canvas (horns and hats
// reach its top, 2.66 over the feet); in the duel it clears the bow the winner raises over his head.
// Over the board it leans towards the middle, clear of the corner buttons over the figures.
constexpr float kStatusHeight = 3.25f;
constexpr float kStatusInward = 0.6f;
constexpr float kDuelStatusHeight = 4.2f;
constexpr Vec2 kStatusBox{2.5f, 1.0f};
// Above the status box the damage text rises and the head-shot burst plays; the frame takes them in.
constexpr float kOverStatus = 2.1f;
constexpr float kUnderFeet = 0.4f;
// The banner and the tutorial's hints at the bottom, the top bar at the top.
constexpr ScreenInsets kDuelInsets{0.2f, 0.1f};

constexpr Color kBlueDot{0.16f, 0.38f, 0.92f, 1};
constexpr Color kBlackDot{0.1f, 0.1f, 0.13f, 1};
constexpr Color kGuide{0.42f, 0.44f, 0.52f, 0.9f};
constexpr Color kStartGlow{1, 0.58f, 0.16f, 1};  // the tutorial's arrow orange
// Over the reward panels (40), under the overlay with the tutorial's hints and the notices (50).
constexpr int kRewardBurstOrder = 45;

// The colour variants of an attempt: lit dots and the stroke share one colour.
constexpr std::array<Color, 3> kVariants{{
    {0.25f, 0.8f, 0.35f, 1},   // green
    {1.0f, 0.55f, 0.12f, 1},   // orange
    {0.88f, 0.25f, 0.72f, 1},  // magenta
}};

// Stand-in art until the drawn sprites arrive: anti-aliased discs and line bands. The disc fills
// `discFraction` of the sprite's width, transparent around it.
SpriteRef disc(std::string name, int pixels, Color fill, Color ring = {}, float ringFraction = 0,
               float discFraction = 1) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->width = s->height = pixels;
    s->rgba.resize(static_cast<std::size_t>(pixels) * pixels * 4);
    const float centre = pixels * 0.5f;
    const float r = centre * discFraction;
    const float inner = r * (1 - ringFraction);
    for (int y = 0; y < pixels; ++y) {
        for (int x = 0; x < pixels; ++x) {
            const float d = std::hypot(x + 0.5f - centre, y + 0.5f - centre);
            const float coverage = std::clamp(r - d, 0.0f, 1.0f);
            const Color c = ringFraction > 0 && d > inner ? ring : fill;
            std::uint8_t* p = &s->rgba[(static_cast<std::size_t>(y) * pixels + x) * 4];
            p[0] = static_cast<std::uint8_t>(c.r * 255);
            p[1] = static_cast<std::uint8_t>(c.g * 255);
            p[2] = static_cast<std::uint8_t>(c.b * 255);
            p[3] = static_cast<std::uint8_t>(c.a * coverage * 255);
        }
    }
    return s;
}

// A horizontal band `opaqueRows` high in the middle of a 12-row strip: the line's drawn thickness
// inside its 12-unit rectangle.
SpriteRef band(std::string name, Color color, int opaqueRows) {
    constexpr int kWidth = 4, kHeight = 12;
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->width = kWidth;
    s->height = kHeight;
    s->rgba.resize(kWidth * kHeight * 4);
    const int first = (kHeight - opaqueRows) / 2;
    for (int y = 0; y < kHeight; ++y) {
        const bool on = y >= first && y < first + opaqueRows;
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &s->rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            p[0] = static_cast<std::uint8_t>(color.r * 255);
            p[1] = static_cast<std::uint8_t>(color.g * 255);
            p[2] = static_cast<std::uint8_t>(color.b * 255);
            p[3] = on ? static_cast<std::uint8_t>(color.a * 255) : 0;
        }
    }
    return s;
}

// Board art is world, not interface: it never takes a press.
Image& art(GameObject& parent, std::string name, Vec2 position, Vec2 size, SpriteRef sprite,
           Color tint = kWhite) {
    Image& img = ui_kit::image(parent, std::move(name), position, size, tint, std::move(sprite));
    img.raycastTarget = false;
    return img;
}

GameObject& worldCanvas(World& world, std::string name, GameObject* parent, Vec3 position, Vec2 size) {
    GameObject& o = world.createObject(std::move(name), parent);
    o.addComponent<Canvas>().renderMode = RenderMode::WorldSpace;
    o.addComponent<RectTransform>().size = size;
    o.setLocalPosition(position);
    o.setLocalScale({kCanvasScale, kCanvasScale, 1});
    return o;
}

TemplatesList& buildTemplates(World& world) {
    TemplatesList& t = world.createObject("TemplatesList").addComponent<TemplatesList>();
    for (std::size_t i = 0; i < kVariants.size(); ++i) {
        const std::string n = std::to_string(i);
        t.dotSmallActive.push_back(disc("DotSmallActive" + n, 48, kVariants[i], kWhite, 0.18f));
        t.dotLargeActive.push_back(disc("DotLargeActive" + n, 96, kVariants[i], kWhite, 0.12f));
        t.lineDotActive.push_back(band("LineDotActive" + n, kVariants[i], 12));
    }
    t.dotSmallUnactive = disc("DotSmallUnactive", 48, kBlackDot);
    t.dotLargeUnactive = disc("DotLargeUnactive", 96, kBlueDot, {0.75f, 0.85f, 1, 1}, 0.12f);
    t.lineDotUnactive = band("LineDotUnactive", kGuide, 4);

    // Lines reach right from their pivot at the left end; drawLineTwoPoint sizes and turns them.
    const auto line = [](SpriteRef sprite) {
        return [sprite](GameObject& root) {
            RectTransform& rect = root.addComponent<RectTransform>();
            rect.size = {100, 12};
            rect.pivot = {0, 0.5f};
            Image& img = root.addComponent<Image>();
            img.sprite = sprite;
            img.raycastTarget = false;
        };
    };
    world.registerTemplate("LineGray", line(t.lineDotUnactive));
    world.registerTemplate("LineGreen", line(t.lineDotActive.front()));

    // The arrow: an arc mover on the root, the outfit's arrow drawn by child 0. The flight turns the
    // root's up axis along the path, and the art points along its own +x: a quarter turn between them.
    world.registerTemplate("Arrow", [](GameObject& root) {
        root.addComponent<FuncFly>();
        GameObject& art = root.world().createObject("Sprite", &root);
        art.setLocalEulerAngles({0, 0, 90});
        art.addComponent<SpriteRenderer>().sortingOrder = 20;
    });
    t.arrow = "Arrow";
    t.characterTemplate = kCharacterTemplate;
    return t;
}

// A dot visual of a cell, hidden: the dot at rest, then the lit dot over it, hidden too.
DotView dotVisual(GameObject& cell, std::string name, float restSize, SpriteRef rest, float litSize,
                  SpriteRef lit) {
    GameObject& visual = ui_kit::element(cell, std::move(name), {0, 0}, {kCell, kCell});
    GameObject& atRest = art(visual, "Rest", {0, 0}, {restSize, restSize}, std::move(rest)).gameObject();
    GameObject& shown = art(visual, "Lit", {0, 0}, {litSize, litSize}, std::move(lit)).gameObject();
    shown.setActive(false);
    visual.setActive(false);
    return {visual.id(), atRest.id(), shown.id()};
}

// A grid cell: its background, the marker, then the black-dot and the blue-dot visuals.
CellView buildCell(GameObject& row, int x, const SpriteRef& background, const SpriteRef& marker,
                   const TemplatesList& t) {
    GameObject& cell =
        art(row, "Cell" + std::to_string(x), {(x - kGridMiddle) * kCell, 0}, {kCell, kCell}, background)
            .gameObject();
    CellView view{cell.id(), art(cell, "Marker", {0, 0}, {30, 30}, marker).gameObject().id()};
    view.black = dotVisual(cell, "BlackDot", 30, t.dotSmallUnactive, 40, t.dotSmallActive.front());
    view.blue = dotVisual(cell, "BlueDot", 70, t.dotLargeUnactive, 84, t.dotLargeActive.front());
    return view;
}

// The board panel: guide lines, stroke lines, the drag line, then the grid drawn over them.
GameObject& buildBoard(World& world, GameplayController& gc, const TemplatesList& t) {
    gc.circleImage = disc("CircleImage", 64, {1, 1, 1, 0.55f});
    gc.circleImageNoColor = disc("CircleImageNoColor", 64, {0.3f, 0.32f, 0.4f, 0.4f}, {}, 0, 0.16f);
    const SpriteRef marker = disc("CellMarker", 32, {1, 1, 1, 0}, {1, 1, 1, 0.35f}, 0.2f);

    const float span = kCell * kBoardSize;
    GameObject& canvas = worldCanvas(world, "BoardCanvas", nullptr, kBoardCentre, {span + 60, span + 60});
    GameObject& panel =
        art(canvas, "PointDotPanel", {0, 0}, {span + 40, span + 40}, nullptr, {1, 1, 1, 0.18f}).gameObject();
    BoardView& view = gc.views.board;
    view.panel = panel.id();
    view.guideLines = ui_kit::element(panel, "GuideLines", {0, 0}, {span, span}).id();
    view.strokeLines = ui_kit::element(panel, "StrokeLines", {0, 0}, {span, span}).id();
    GameObject& holder = ui_kit::element(panel, "DragLineHolder", {0, 0}, {span, span});
    view.dragLineHolder = holder.id();
    if (GameObject* drag = world.instantiate("LineGreen", &holder)) {
        drag->setName("DragLine");
        drag->setActive(false);
        view.dragLine = drag->id();
    }

    GameObject& grid = ui_kit::element(panel, "Grid", {0, 0}, {span, span});
    view.grid = grid.id();
    view.size = kBoardSize;
    view.cells.assign(static_cast<std::size_t>(kBoardSize * kBoardSize), {});
    for (int y = kBoardSize; y >= 1; --y) {  // child 0 is the top row
        GameObject& row =
            ui_kit::element(grid, "Row" + std::to_string(y), {0, (y - kGridMiddle) * kCell}, {span, kCell});
        for (int x = 1; x <= kBoardSize; ++x)
            view.cells[static_cast<std::size_t>(view.indexOf(x, y))] =
                buildCell(row, x, gc.circleImageNoColor, marker, t);
    }

    // Over the grid: a ring that breathes round the dot a stroke must start on, labelled.
    GameObject& mark = ui_kit::element(panel, "StartMark", {0, 0}, {kCell, kCell});
    Image& ring =
        art(mark, "Ring", {0, 0}, {120, 120}, disc("StartRing", 128, {1, 1, 1, 0}, kStartGlow, 0.16f));
    TweenScaleTo& breathe = ring.gameObject().addComponent<TweenScaleTo>();
    breathe.valueFrom = {1, 1, 1};
    breathe.valueTo = {1.2f, 1.2f, 1};
    breathe.tweenTime = 0.6f;
    breathe.loopType = LoopType::pingPong;
    breathe.easeType = EaseType::easeInOutSine;
    GameObject& label =
        art(mark, "Label", {0, -kCell}, {116, 50}, ui_kit::sprite(world, "UI/Buttons/Orange_300x120"))
            .gameObject();
    ui_kit::text(label, "Text", {0, 2}, {110, 46}, "Start", 30, kWhite).bold = true;
    mark.setActive(false);
    view.startMark = mark.id();
    view.startLabel = label.id();
    view.startLabelGap = kCell;
    return panel;
}

// The hint: its button just above the board's top edge, between the duellists, and the highlight
// over the grid (bright segments, a ring round the dot they start from, a runner along them),
// all on the board's own canvas so they stay with the board wherever it is placed.
void buildHint(World& world, GameObject& boardCanvas, GameplayController& gc) {
    constexpr Color kHintGlow{1, 0.86f, 0.2f, 1};
    const float top = kCell * kBoardSize * 0.5f;
    HintView& view = gc.views.hint;
    GameObject& highlight = ui_kit::element(boardCanvas, "Hint", {0, 0}, {kCell, kCell});
    GameObject* line = world.instantiate("LineGreen", &highlight);
    if (line) {
        line->setName("HintLine");
        if (auto* image = line->getComponent<Image>()) image->sprite = band("HintLine", kHintGlow, 12);
    }
    GameObject& start =
        art(highlight, "HintStart", {0, 0}, {120, 120}, disc("HintStart", 96, {1, 1, 1, 0}, kHintGlow, 0.16f))
            .gameObject();
    GameObject& runner =
        art(highlight, "HintRunner", {0, 0}, {44, 44}, disc("HintRunner", 48, kWhite, kHintGlow, 0.3f))
            .gameObject();
    highlight.setActive(false);

    Button& button = ui_kit::button(
        boardCanvas, "HintButton", {0, top + 75}, {260, 104}, kWhite, "", [&gc] { gc.watchVideoHint(); },
        ui_kit::sprite(world, "UI/Buttons/Green_300x120"));
    ui_kit::image(button.gameObject(), "Icon", {-72, 0}, {70, 70}, kWhite,
                  ui_kit::sprite(world, "UI/Icons/Video"))
        .raycastTarget = false;
    ui_kit::text(button.gameObject(), "Label", {34, 0}, {150, 90}, "Hint", 50, kWhite).bold = true;
    button.gameObject().setActive(false);
    view = {button.gameObject().id(), highlight.id(), line ? line->id() : ObjectId{}, start.id(),
            runner.id()};
}

// What a fallen figure lands on and is held in by: the ground at the feet and a wall either side.
StageView buildStage(World& world, GameObject& stand) {
    const auto box = [&](const char* name, Vec3 at, Vec2 size) {
        GameObject& o = world.createObject(name, &stand);
        o.setLocalPosition(at);
        o.addComponent<BoxCollider2D>(size).setFriction(0.9f);
        return o.id();
    };
    constexpr float kThickness = 1;
    constexpr float kWallHeight = 12;
    StageView view;
    view.ground = box("Ground", {0, -kThickness / 2, 0}, {2 * (kWallX + kThickness), kThickness});
    for (const float side : {-1.0f, 1.0f})
        box(side < 0 ? "WallLeft" : "WallRight",
            {side * (kWallX + kThickness / 2), kWallHeight / 2 - kThickness, 0}, {kThickness, kWallHeight});
    view.boardStand = kStickPos;
    view.boardAnchorX = kAnchorX;
    view.duelAnchorX = kDuelAnchorX;
    view.boardStatusHeight = kStatusHeight;
    view.boardStatusInward = kStatusInward;
    view.duelStatusHeight = kDuelStatusHeight;
    view.insets = kDuelInsets;
    view.frame = {-kWallX - kDrawnBeyond, kWallX + kDrawnBeyond, -kUnderFeet,
                  kDuelStatusHeight + kStatusBox.y / 2 + kOverStatus};
    return view;
}

// The duellists' stand: an anchor per side, each with its status group (box -> bar, level label), and
// the stage they fall on.
GameObject& buildStand(World& world, StatusBarView& view, StageView& stage) {
    GameObject& stand = world.createObject("StickPos");
    stand.setPosition(kStickPos);
    const std::array<const char*, 2> names{"PlayerAnchor", "EnemyAnchor"};
    const std::array<Color, 2> bars{{{0.3f, 0.78f, 0.36f, 1}, {0.9f, 0.27f, 0.24f, 1}}};
    for (int side = 0; side < 2; ++side) {
        GameObject& anchor = world.createObject(names[side], &stand);
        anchor.setLocalPosition({side == 0 ? -kAnchorX : kAnchorX, 0, 0});
        GameObject& status =
            worldCanvas(world, "Status", &anchor,
                        {side == 0 ? kStatusInward : -kStatusInward, kStatusHeight, 0}, {260, 110});
        GameObject& box = art(status, "StatusBox", {0, 0}, kStatusBox * (1 / kCanvasScale), nullptr,
                              {0.1f, 0.1f, 0.14f, 0.75f})
                              .gameObject();
        Image& bar = art(box, "HPBar", {0, -28}, {220, 22}, nullptr, bars[side]);
        bar.filled = true;
        bar.fillMethod = FillMethod::Horizontal;
        Text& label = ui_kit::text(box, "Level", {0, 14}, {240, 60}, "Lv.1", 48, kWhite);
        label.bold = true;
        status.setActive(false);
        view.sides[static_cast<std::size_t>(side)] = {anchor.id(), status.id(), box.id(),
                                                      bar.gameObject().id(), label.gameObject().id()};
    }
    stage = buildStage(world, stand);  // after the anchors, children 0 and 1
    return stand;
}

// Floating texts: each instance pops in, fades and switches itself off, back into its pool.
GameObject& buildTextPool(World& world) {
    GameObject& pool = worldCanvas(world, "TextEffectPool", nullptr, {0, 0, 0}, {1080, 1920});
    struct Style {
        const char* name;
        int fontSize;
        Color color;
        float width;  // a headline takes a sentence on one line
    };
    constexpr std::array<Style, 4> styles{{{"GreenText", 56, {0.16f, 0.72f, 0.28f, 1}, 300},
                                           {"GreenTextLarge", 64, {0.16f, 0.72f, 0.28f, 1}, 1000},
                                           {"RedText", 64, {0.95f, 0.25f, 0.2f, 1}, 300},
                                           {"NoticeText", 46, kInk, 700}}};
    for (const Style& style : styles) {
        GameObject& group = world.createObject(style.name, &pool);
        for (int i = 0; i < 6; ++i) {
            GameObject& instance =
                ui_kit::element(group, style.name + std::to_string(i), {0, 0}, {style.width, 120});
            TweenScaleTo& pop = instance.addComponent<TweenScaleTo>();
            pop.valueFrom = {0.5f, 0.5f, 1};
            pop.valueTo = {1, 1, 1};
            pop.tweenTime = 0.25f;
            pop.easeType = EaseType::easeOutBack;
            panel_motion::fadeOutAndRetire(instance, 0.7f, 0.4f);
            Text& text =
                ui_kit::text(instance, "Text", {0, 0}, {style.width, 120}, "", style.fontSize, style.color);
            text.bold = true;
            // The text rises off the label it was shown on, so a stream of them stays readable.
            TweenPositionTo& rise = text.gameObject().addComponent<TweenPositionTo>();
            rise.valueFrom = {0, 70, 0};
            rise.valueTo = {0, 190, 0};
            rise.tweenTime = 1.1f;
            rise.easeType = EaseType::easeOutCubic;
            instance.setActive(false);
        }
    }
    return pool;
}

// A self-ending effect: it fades from full and switches itself off, back into its pool.
GameObject& fadingArt(GameObject& parent, std::string name, Vec2 size, SpriteRef sprite, float life) {
    GameObject& o = ui_kit::element(parent, std::move(name), {0, 0}, size);
    Image& img = ui_kit::image(o, "Art", {0, 0}, size, kWhite, std::move(sprite));
    img.raycastTarget = false;
    panel_motion::fadeOutAndRetire(o, life * 0.5f, life * 0.5f);
    o.setActive(false);
    return o;
}

// The win's confetti: pieces shoot up and out from the burst point, turning, and fade before they land.
void confettiBurst(GameObject& group, std::string name) {
    World& world = group.world();
    GameObject& burst = ui_kit::element(group, std::move(name), {0, 0}, {100, 100});
    constexpr std::array<const char*, 4> kPieces{"UI/Effects/ConfettiRect", "UI/Effects/ConfettiDot",
                                                 "UI/Effects/ConfettiTriangle", "UI/Effects/ConfettiStrip"};
    constexpr int kCount = 28;
    for (int k = 0; k < kCount; ++k) {
        // Spread evenly over a fan around straight up, with distances and sizes varied by a fixed pattern.
        const float share = (k + 0.5f) / kCount;
        const float angle = (share - 0.5f) * 2.2f;  // radians either side of vertical
        const float reach = 650 + 350 * std::fmod(k * 0.618f, 1.0f);
        const float size = 44 + 8 * static_cast<float>(k % 3);
        Image& piece = art(burst, "Piece" + std::to_string(k), {0, 0}, {size, size},
                           ui_kit::sprite(world, kPieces[static_cast<std::size_t>(k) % kPieces.size()]));
        TweenPositionTo& fly = piece.gameObject().addComponent<TweenPositionTo>();
        fly.valueFrom = {0, 0, 0};
        fly.valueTo = {std::sin(angle) * reach, std::cos(angle) * reach, 0};
        fly.tweenTime = 1.1f + 0.2f * static_cast<float>(k % 2);
        fly.easeType = EaseType::easeOutCubic;
        TweenLocalRotationToNoneReset& turn =
            piece.gameObject().addComponent<TweenLocalRotationToNoneReset>();
        turn.valueFrom = {0, 0, 0};
        turn.valueTo = {0, 0, (k % 2 == 0 ? 1.0f : -1.0f) * (360 + 90.0f * static_cast<float>(k % 4))};
        turn.tweenTime = 1.5f;
        turn.easeType = EaseType::easeOutQuad;
    }
    panel_motion::fadeOutAndRetire(burst, 0.9f, 0.6f);
    burst.setActive(false);
}

// The reward burst over a claimed gift or day: turning rays and a star flash that swell and fade.
// Real time, as the reward panels it plays over.
void rewardBurst(GameObject& group, std::string name) {
    World& world = group.world();
    GameObject& burst = ui_kit::element(group, std::move(name), {0, 0}, {520, 520});
    GameObject& rays =
        art(burst, "Rays", {0, 0}, {520, 520}, ui_kit::sprite(world, "UI/Effects/Rays")).gameObject();
    panel_motion::spin(rays, 3);
    art(burst, "Flash", {0, 0}, {300, 300}, ui_kit::sprite(world, "UI/Effects/Burst"));
    panel_motion::popIn(burst, 0, 0.2f, 0.45f);
    panel_motion::fadeOutAndRetire(burst, 0.7f, 0.5f, true);
    burst.setActive(false);
}

// Flying dots, the named effects of the duel and the glow while the dots fly, on one world canvas.
void buildDuelEffects(World& world, GameplayController& gc) {
    GameObject& canvas = worldCanvas(world, "DuelEffects", nullptr, {0, 0, 0}, {1080, 1920});
    // A dot is busy 1.3 s from launch to return and one leaves every 0.2 s or so: eight cover it.
    const auto flyers = [&](const char* name, Vec2 size) -> GameObject* {
        GameObject& pool = world.createObject(name, &canvas);
        for (int i = 0; i < 8; ++i) {
            GameObject& dot = ui_kit::element(pool, name + std::to_string(i), {0, 0}, size);
            art(dot, "Dot", {0, 0}, size, nullptr);
            dot.setActive(false);
        }
        return &pool;
    };
    gc.bowEffectPool = flyers("BowEffectPool", {84, 84});
    gc.ArrowEffectPool = flyers("ArrowEffectPool", {40, 40});

    // Each group is a canvas of its own: the duel's effects live in the world, the reward burst over
    // the reward panels it celebrates.
    GameObject& effects = world.createObject("EffectPool");
    struct Effect {
        const char* name;
        const char* art;
        Vec2 size;
        float life;
    };
    constexpr std::array<Effect, 2> kinds{{{"EndDrawEffect", "UI/Effects/RingFlash", {900, 900}, 0.6f},
                                           {"HeadShotEffect", "UI/Effects/Burst", {260, 260}, 0.5f}}};
    for (const Effect& e : kinds) {
        GameObject& group = worldCanvas(world, e.name, &effects, {0, 0, 0}, {1080, 1920});
        for (int i = 0; i < 2; ++i)
            fadingArt(group, e.name + std::to_string(i), e.size, ui_kit::sprite(world, e.art), e.life);
    }
    GameObject& fireworks = worldCanvas(world, "FireworkWin", &effects, {0, 0, 0}, {1080, 1920});
    for (int i = 0; i < 2; ++i) confettiBurst(fireworks, "FireworkWin" + std::to_string(i));
    GameObject& rewards = world.createObject("RewardOpenEffect", &effects);
    rewards.addComponent<Canvas>().sortingOrder = kRewardBurstOrder;
    rewards.addComponent<CanvasScaler>();
    rewards.addComponent<RectTransform>().size = {1080, 1920};
    for (int i = 0; i < 2; ++i) rewardBurst(rewards, "RewardOpenEffect" + std::to_string(i));
    gc.effectPool = &effects;

    Image& glow = art(canvas, "EffectPowerAccumulation", {-300, 340}, {360, 360},
                      ui_kit::sprite(world, "UI/Effects/Glow"));
    glow.gameObject().setActive(false);
    gc.effectPowerAccumulation = &glow.gameObject();
}

// The pause panel over the game screen and the in-game button that opens it. The panel opens with the
// game already stopped: its motion runs in real time.
PauseView buildPause(World& world, GameObject& canvas, GameObject& inGame, GameplayController& gc,
                     UIController* ui) {
    GameObject& pausePanel = ui_kit::windowLayer(canvas, "PausePanel", {0, 0, 0, 0.55f}).gameObject();
    panel_motion::fadeIn(pausePanel);
    GameObject& pauseCard = ui_kit::image(pausePanel, "Card", {0, 40}, {640, 700}, kWhite,
                                          ui_kit::sprite(world, "UI/Panels/Panel_820x900"))
                                .gameObject();
    pauseCard.getComponent<Image>()->raycastTarget = false;
    panel_motion::popIn(pauseCard);
    ui_kit::text(pauseCard, "Title", {0, 220}, {560, 130}, "Paused", 88, kInk).bold = true;
    Button& resume = ui_kit::button(
        pauseCard, "Resume", {0, 30}, {420, 150}, kWhite, "Resume",
        [ui, &pausePanel] {
            if (ui) ui->pause(false);
            pausePanel.setActive(false);
        },
        ui_kit::sprite(world, "UI/Buttons/Green_420x150"));
    Button& home = ui_kit::button(
        pauseCard, "Home", {0, -160}, {420, 150}, kWhite, "Menu",
        [ui, &pausePanel, &gc] {
            if (ui) ui->pause(false);
            pausePanel.setActive(false);
            gc.backMenu();
        },
        ui_kit::sprite(world, "UI/Buttons/Grey_420x150"));
    pausePanel.setActive(false);
    Button& pause = ui_kit::button(
        inGame, "PauseButton", {-440, 720}, {120, 120}, kWhite, "",
        [ui, &pausePanel] {
            if (ui) ui->pause(true);
            pausePanel.setActive(true);
        },
        ui_kit::sprite(world, "UI/Buttons/Blue_Round"));
    ui_kit::image(pause.gameObject(), "Icon", {0, 4}, {72, 72}, kWhite,
                  ui_kit::sprite(world, "UI/Icons/Pause"))
        .raycastTarget = false;
    pause.gameObject().setActive(false);
    if (ui) ui->pauseButtonGameplay = &pause.gameObject();
    return {pause.gameObject().id(), pausePanel.id(), pauseCard.id(), resume.gameObject().id(),
            home.gameObject().id()};
}

// The damage-bonus offer: child 0 the card, whose child 0 is the offer text.
GameObject& buildDamageOffer(World& world, GameObject& canvas, GameplayController& gc,
                             DamageOfferView& view) {
    GameObject& offer = ui_kit::windowLayer(canvas, "RewardDamagePanel", {0, 0, 0, 0.45f}).gameObject();
    panel_motion::fadeIn(offer);
    GameObject& card = ui_kit::image(offer, "Card", {0, 0}, {900, 640}, kWhite,
                                     ui_kit::sprite(world, "UI/Panels/Panel_900x700"))
                           .gameObject();
    panel_motion::popIn(card);
    Text& text = ui_kit::text(card, "Text", {0, 60}, {760, 180}, "", 52, kInk);
    Button& close = ui_kit::button(
        card, "Close", {190, -170}, {320, 120}, kWhite, "No thanks", [&offer] { offer.setActive(false); },
        ui_kit::sprite(world, "UI/Buttons/Grey_300x120"));
    Button& video = ui_kit::button(
        card, "VideoButton", {-190, -170}, {320, 120}, kWhite, "", [&gc] { gc.watchVideoRewardDamage(); },
        ui_kit::sprite(world, "UI/Buttons/Green_300x120"));
    ui_kit::image(video.gameObject(), "Icon", {-95, 0}, {80, 80}, kWhite,
                  ui_kit::sprite(world, "UI/Icons/Video"))
        .raycastTarget = false;
    ui_kit::text(video.gameObject(), "Label", {35, 0}, {200, 100}, "Watch", 50, kWhite).bold = true;
    ui_kit::text(card, "Title", {0, 215}, {760, 110}, "So close!", 72, kInk).bold = true;
    offer.setActive(false);
    view = {offer.id(), card.id(), text.gameObject().id(), video.gameObject().id(), close.gameObject().id()};
    return offer;
}

// The game screen's own controls: level label, pause, and the damage-bonus offer.
void buildInGamePanel(World& world, GameplayController& gc, UIController* ui) {
    GameObject& canvas = ui_kit::canvas(world, "GameCanvas", 5);
    GameObject& panel = ui_kit::element(canvas, "InGamePanel", {0, 0}, {1080, 1920});
    Text& level = ui_kit::text(panel, "LevelText", {0, 860}, {400, 110}, "Lv.1", 64, kInk);
    level.bold = true;
    gc.levelInGame = &level;
    gc.views.pause = buildPause(world, canvas, panel, gc, ui);
    gc.rewardDamagePanel = &buildDamageOffer(world, canvas, gc, gc.views.rewards.damage);
    gc.inGamePanel = &panel;
    panel.setActive(false);  // the match flow shows it when a level starts
}

// The screen change: the overlay comes on black and clears by itself, so the board is never left dimmed.
void fadeBlackOverlay(UIController* ui) {
    GameObject* overlay = ui ? ui->blackBG : nullptr;
    if (!overlay) return;
    TweenAlphaTo& fade = overlay->addComponent<TweenAlphaTo>();
    fade.valueFrom = 1;
    fade.valueTo = 0;
    fade.tweenTime = 0.5f;
    fade.ignoreTimescale = true;  // a pause must not hold the screen dark
    fade.onComplete.push_back([overlay] { overlay->setActive(false); });
}

}  // namespace

GameplayController& buildDuel(World& world) {
    World::BuildScope scope(world);
    GameObject* uiObject = world.find("UIController");
    UIController* ui = uiObject ? uiObject->getComponent<UIController>() : nullptr;
    GameObject* cameraObject = world.find("Main Camera");

    TemplatesList& templates = buildTemplates(world);
    GameplayController& gc = world.createObject("GameplayController").addComponent<GameplayController>();
    gc.lineGrayObject = "LineGray";
    gc.lineGreenObject = "LineGreen";
    gc.mainCam = cameraObject ? cameraObject->getComponent<Camera>() : nullptr;
    gc.PointDotPanel = &buildBoard(world, gc, templates);
    buildHint(world, *gc.PointDotPanel->parent(), gc);
    gc.stickPos = &buildStand(world, gc.views.status, gc.views.stage);
    gc.arrowPos = &world.createObject("ArrowPos");
    gc.textEffectPool = &buildTextPool(world);
    buildDuelEffects(world, gc);
    buildInGamePanel(world, gc, ui);
    buildMenuPanel(world, gc);
    buildResultPanels(world, gc);
    fadeBlackOverlay(ui);
    return gc;
}

}  // namespace dd
