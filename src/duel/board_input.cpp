#include "duel/board_input.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "config/save_game.h"
#include "config/static_var.h"
#include "config/tutorial_record.h"
#include "duel/line_shape.h"
#include "duel/templates_list.h"
#include "levels/stroke_rules.h"
#include "platform/ads/ad_overlay.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_layout.h"
#include "presentation/ui_controller.h"
#include "tutorial/tutorial.h"

namespace dd {

namespace {

float distance(Vec2 a, Vec2 b) {
    return (a - b).length();
}

void collectFeedback() {
    if (UIController* ui = UIController::instance) ui->onSound(StaticVar::keySound::RollingClaim);
}

// What a press on a dot that cannot start the stroke says, in the floating texts' notice style.
constexpr std::string_view kWhyTextStyle = "NoticeText";
constexpr const char* kWhyText = "Start at the ringed dot";

void vibrate() {
    if (UIController* ui = UIController::instance) ui->onVibrate(BoardInput::collectVibrationMs);
}

void setBackground(GameObject* cell, const SpriteRef& sprite) {
    if (Image* background = cell ? cell->getComponent<Image>() : nullptr) background->sprite = sprite;
}

void setImage(GameObject* o, const SpriteRef& sprite) {
    if (Image* image = o ? o->getComponent<Image>() : nullptr) image->sprite = sprite;
}

}  // namespace

BoardInput::BoardInput(const MatchRoom& room, const BoardArt& art, const DuelStage& stage,
                       std::function<void()> strokeEnded)
    : room_(room), art_(art), stage_(stage), strokeEnded_(std::move(strokeEnded)) {}

// A board emptied: no dot, line or stroke left, and no hold carried over.
void BoardInput::clear() {
    for (const CellView& cell : room_.views().board.cells) {
        GameObject::setActive(room_.live(cell.marker), false);
        GameObject::setActive(room_.live(cell.black.visual), false);
        GameObject::setActive(room_.live(cell.blue.visual), false);
        setBackground(room_.live(cell.cell), art_.cellEmpty);
    }
    showStartMark(false);
    MatchRoom::destroyChildren(room_.live(room_.views().board.guideLines));
    MatchRoom::destroyChildren(room_.live(room_.views().board.strokeLines));
    if (GameObject* holder = room_.live(room_.views().board.dragLineHolder))
        for (GameObject* line : holder->children()) line->setActive(false);
    board_.clearCells();
    stroke_ = board_.map() ? Stroke(*board_.map()) : Stroke();
    // A board cleared under a held finger must not carry the stroke over.
    posPointChoose_ = nullptr;
}

GameObject* BoardInput::getTransformPoint(int x, int y) const {
    const CellView* cell = room_.views().board.cell(x, y);
    return cell ? room_.live(cell->cell) : nullptr;
}

Vec2 BoardInput::getPosPoint(int x, int y) const {
    GameObject* cell = getTransformPoint(x, y);
    return cell ? cell->position().xy() : Vec2{};
}

GameObject* BoardInput::dragLine() const {
    return room_.live(room_.views().board.dragLine);
}

// Shows one dot visual of a cell at rest, with the variant's lit sprite ready and hidden.
void BoardInput::lightDotCell(const CellView& cell, bool blue, const SpriteRef& lit) {
    const DotView& dot = blue ? cell.blue : cell.black;
    GameObject::setActive(room_.live(dot.visual), true);
    setImage(room_.live(dot.lit), lit);
    GameObject::setActive(room_.live(dot.rest), true);
    GameObject::setActive(room_.live(dot.lit), false);
    GameObject::setActive(room_.live((blue ? cell.black : cell.blue).visual), false);
    setBackground(room_.live(cell.cell), art_.cellLit);
}

// The colour variant of this board, and the game screen's pause button and dark backdrop.
void BoardInput::prepareBoard() {
    TemplatesList* templates = TemplatesList::instance;
    const int variants = templates ? static_cast<int>(templates->dotLargeActive.size()) : 0;
    const int draw = room_.world().random().range(0, 1000);
    board_.colorIndex = variants > 0 ? draw % variants : 0;
    if (UIController* ui = UIController::instance) {
        GameObject::setActive(ui->pauseButtonGameplay, true);
        GameObject::setActive(ui->blackBG, true);
    }
}

void BoardInput::lightDots() {
    const MapData& map = *board_.map();
    TemplatesList* templates = TemplatesList::instance;
    const SpriteRef largeLit =
        templates ? TemplatesList::pick(templates->dotLargeActive, board_.colorIndex) : nullptr;
    const SpriteRef smallLit =
        templates ? TemplatesList::pick(templates->dotSmallActive, board_.colorIndex) : nullptr;
    const auto place = [&](int x, int y, int id, const char* kind) -> const CellView* {
        const CellView* cell = room_.views().board.cell(x, y);
        if (!cell)
            log::error("map \"" + map.mapName + "\": " + kind + " dot " + std::to_string(id) +
                       " lies outside the grid");
        return cell;
    };
    for (const BlueDot& dot : map.listBlueDot) {
        const CellView* cell = place(dot.x, dot.y, dot.id, "blue");
        board_.placeBlueDot(cell ? cell->cell : ObjectId{});
        if (cell) lightDotCell(*cell, true, largeLit);
    }
    for (const BlackDot& dot : map.listBlackDot) {
        const CellView* cell = place(dot.x, dot.y, dot.id, "black");
        board_.placeBlackDot(cell ? cell->cell : ObjectId{});
        if (cell) lightDotCell(*cell, false, smallLit);
    }
    setImage(dragLine(),
             templates ? TemplatesList::pick(templates->lineDotActive, board_.colorIndex) : nullptr);
}

void BoardInput::drawGuideLines() {
    const MapData& map = *board_.map();
    GameObject* guideLayer = room_.live(room_.views().board.guideLines);
    for (const StraightSegment& segment : map.listStraightSegment) {
        GameObject* a = blueDotCell(segment.a);
        GameObject* b = blueDotCell(segment.b);
        if (!a || !b) {
            log::error("map \"" + map.mapName + "\": segment " + std::to_string(segment.a) + "-" +
                       std::to_string(segment.b) + " does not join two blue dots on the board");
            continue;
        }
        drawLineTwoPoint(a->position().xy(), b->position().xy(), art_.guideLine, guideLayer, true);
    }
}

const CellView* BoardInput::dotCellView(CollectedDot dot) const {
    return board_.map() ? room_.views().board.cellOf(*board_.map(), dot) : nullptr;
}

GameObject* BoardInput::blueDotCell(int id) const {
    return room_.live(board_.blueCell(id));
}

GameObject* BoardInput::blackDotCell(std::size_t index) const {
    return room_.live(board_.blackCell(index));
}

std::vector<GameObject*> BoardInput::blueDotCells() const {
    std::vector<GameObject*> cells;
    for (ObjectId id : board_.blueCells()) cells.push_back(room_.live(id));
    return cells;
}

std::vector<GameObject*> BoardInput::blackDotCells() const {
    std::vector<GameObject*> cells;
    for (ObjectId id : board_.blackCells()) cells.push_back(room_.live(id));
    return cells;
}

GameObject* BoardInput::drawLineTwoPoint(Vec2 point_A, Vec2 point_B, const std::string& lineObject,
                                         GameObject* parentLineObject, bool isGrayLine) {
    GameObject* line =
        room_.world().instantiate(lineObject, parentLineObject, Vec3{point_A.x, point_A.y, 0}, Vec3{});
    if (line) drawLineTwoPoint(point_A, point_B, line, isGrayLine);
    return line;
}
void BoardInput::drawLineTwoPoint(Vec2 point_A, Vec2 point_B, GameObject* lineObject, bool isGrayLine) {
    if (!lineObject) return;
    if (!isGrayLine && TemplatesList::instance)
        setImage(lineObject, TemplatesList::pick(TemplatesList::instance->lineDotActive, board_.colorIndex));
    stretchLine(*lineObject, point_A, point_B);
}

void BoardInput::checkMove() {
    const Input& in = room_.world().input();
    if (in.pointerDown() && !isHold()) pressPoint();
    if (isHold()) holdPoint();
    if (in.pointerUp() && isHold()) releasePoint();
}

std::optional<Vec2> BoardInput::pointerWorld() const {
    const Camera* cam = stage_.camera();
    if (!cam) return std::nullopt;
    const Vec2 screen = room_.world().input().pointerPosition();
    return cam->screenToWorldPoint({screen.x, screen.y, 0}).xy();
}

// A press meant for an ad or for the interface drawn over the board is not a stroke. The event
// system reads the press only after the components' updates, so ask it about the point directly.
bool BoardInput::pressAllowed() const {
    if (AdOverlay::fullScreenShowing(room_.world())) return false;
    GameObject* target =
        room_.world().system<UiEventSystem>().targetAt(room_.world().input().pointerPosition());
    if (!target) return true;
    const Canvas* canvas = ui_layout::canvasOf(*target);
    return canvas && canvas->renderMode == RenderMode::WorldSpace;
}

int BoardInput::strokeStartDot() const {
    return requiredStartDot(SaveGame::instance && SaveGame::instance->checkTutorialDone());
}

void BoardInput::pressPoint() {
    // Only while no stroke has been drawn: an ended stroke cannot be resumed or started over.
    if (isHold() || stroke_.path().size() > 1 || !board_.map()) return;
    if (!pressAllowed()) return;
    stroke_ = Stroke(*board_.map());
    const auto P = pointerWorld();
    if (!P) return;

    const int only = strokeStartDot();
    const std::vector<BlueDot>& dots = board_.map()->listBlueDot;
    GameObject* refused = nullptr;
    for (std::size_t k = 0; k < dots.size() && k < board_.blueCells().size(); ++k) {
        GameObject* cell = blueDotCell(static_cast<int>(k) + 1);
        if (!cell || distance(cell->position().xy(), *P) >= startPickRadius) continue;
        const int s = dots[k].id;
        if (!mayStartOn(s, only)) {
            if (!refused) refused = cell;
            continue;
        }
        GameObject* startCell = strokeCell(s);
        if (!startCell) return;
        const StrokeStep step = stroke_.start(s);
        posPointChoose_ = startCell;
        showStartMark(false);
        collectFeedback();
        lightCollected(step);
        vibrate();
        Tutorial::setTutorialIsCheckFirstTime(TutorialStep::strokeStarted);
        return;
    }
    // Nothing draws from this dot: say where a stroke starts instead, across the board at the dot's
    // height, so a dot by the edge does not push the sentence off the screen.
    if (refused) {
        const Vec3 at = refused->position();
        room_.effects().setEffectText(room_.textEffectPool(), kWhyTextStyle, kWhyText,
                                      {art_.board ? art_.board->position().x : at.x, at.y, at.z});
    }
}

void BoardInput::holdPoint() {
    const auto P = pointerWorld();
    if (!P || !stroke_.started() || !board_.map()) return;
    const Vec2 end = posPointChoose_->position().xy();
    if (distance(end, *P) == 0) return;

    if (GameObject* drag = dragLine()) {
        if (!drag->activeSelf()) drag->setActive(true);
        drawLineTwoPoint(end, *P, drag, false);
    }

    const MapData& map = *board_.map();
    const int o = stroke_.end();
    for (std::size_t k = 0; k < map.listBlueDot.size() && k < board_.blueCells().size(); ++k) {
        const int n = map.listBlueDot[k].id;
        GameObject* cell = blueDotCell(static_cast<int>(k) + 1);
        if (n == o || !cell || distance(cell->position().xy(), *P) >= movePickRadius) continue;
        GameObject* reachedCell = strokeCell(n);
        if (!reachedCell) return;
        if (!stroke_.canMove(n)) continue;
        // The stroke's dots are known ones, so both stand at their ids in the list.
        const BlueDot& from = map.listBlueDot[o - 1];
        const BlueDot& to = map.listBlueDot[n - 1];
        drawLineTwoPoint(getPosPoint(from.x, from.y), getPosPoint(to.x, to.y), art_.strokeLine,
                         room_.live(room_.views().board.strokeLines), false);
        posPointChoose_ = reachedCell;
        const StrokeStep step = stroke_.move(n);
        collectFeedback();
        lightCollected(step);
        vibrate();

        if (stroke_.complete()) {
            if (GameObject* drag = dragLine()) drag->setActive(false);
            posPointChoose_ = nullptr;
            strokeEnded_();
        }
        return;
    }
}

void BoardInput::releasePoint() {
    if (GameObject* drag = dragLine()) drag->setActive(false);
    posPointChoose_ = nullptr;

    // A complete stroke has already ended in holdPoint, which lets go of the hold.
    if (stroke_.path().size() < 2) {
        // Abandoned: only the start dot was touched. Its mark goes dark and the board waits again.
        if (stroke_.started()) {
            if (const CellView* start = dotCellView({CollectedDot::kBlue, stroke_.path().front()}))
                if (GameObject* lit = room_.live(start->blue.lit)) lit->setActive(false);
            showStartMark(true);
        }
        return;
    }
    strokeEnded_();
}

// The board keeps blue dot id's cell at entry id - 1; a map whose ids do not follow its list order
// leaves some id without one.
GameObject* BoardInput::strokeCell(int id) const {
    if (GameObject* cell = blueDotCell(id)) return cell;
    log::error("map \"" + (board_.map() ? board_.map()->mapName : std::string()) +
               "\": blue dot ids do not follow the list order");
    return nullptr;
}

void BoardInput::showStartMark(bool shown) {
    GameObject* mark = room_.live(room_.views().board.startMark);
    if (!mark) return;
    const int only = shown && board_.map() ? strokeStartDot() : 0;
    GameObject* cell = only ? blueDotCell(only) : nullptr;
    if (!cell) {
        if (mark->activeSelf()) mark->setActive(false);
        return;
    }
    mark->setPosition(cell->position());
    // The label goes on the first clear side of the dot: below, above, left or right (where it reaches
    // two cells out). With every side taken the ring is mark enough.
    const MapData& map = *board_.map();
    const BlueDot& start = map.listBlueDot[static_cast<std::size_t>(only - 1)];
    const auto clear = [&](int dx, int dy) {
        const int x = start.x + dx, y = start.y + dy;
        const auto at = [&](const auto& dot) { return dot.x == x && dot.y == y; };
        return room_.views().board.cell(x, y) &&
               std::none_of(map.listBlueDot.begin(), map.listBlueDot.end(), at) &&
               std::none_of(map.listBlackDot.begin(), map.listBlackDot.end(), at);
    };
    if (GameObject* label = room_.live(room_.views().board.startLabel)) {
        const float pitch = room_.views().board.startLabelGap;
        const struct {
            int dx, dy;
            Vec2 at;
        } sides[] = {
            {0, -1, {0, -pitch}}, {0, 1, {0, pitch}}, {-1, 0, {-1.5f * pitch, 0}}, {1, 0, {1.5f * pitch, 0}}};
        const auto side = std::find_if(std::begin(sides), std::end(sides), [&](const auto& s) {
            return clear(s.dx, s.dy) && (s.dx == 0 || clear(2 * s.dx, 0));
        });
        label->setActive(side != std::end(sides));
        if (side != std::end(sides)) label->setLocalPosition({side->at.x, side->at.y, 0});
    }
    mark->setActive(true);
}

// Lights the dots a start or a move collected.
void BoardInput::lightCollected(StrokeStep step) {
    for (const CollectedDot& dot : step.collected)
        if (const CellView* cell = dotCellView(dot))
            if (GameObject* lit =
                    room_.live((dot.kind == CollectedDot::kBlue ? cell->blue : cell->black).lit))
                lit->setActive(true);
}

}  // namespace dd
