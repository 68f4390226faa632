#include <algorithm>
#include <string>

#include "characters/character_controller.h"
#include "config/level_carrier.h"
#include "config/save_game.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "duel/line_shape.h"
#include "duel/templates_list.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"

namespace dd {

namespace {

void setActive(GameObject* o, bool active) {
    if (o) o->setActive(active);
}

void setBackground(GameObject* cell, const SpriteRef& sprite) {
    if (Image* background = cell ? cell->getComponent<Image>() : nullptr) background->sprite = sprite;
}

void setImage(GameObject* o, const SpriteRef& sprite) {
    if (Image* image = o ? o->getComponent<Image>() : nullptr) image->sprite = sprite;
}

// Children collected first: destroying while walking the live list would skip some.
void destroyChildren(GameObject* parent) {
    if (!parent) return;
    std::vector<GameObject*> doomed(parent->children().begin(), parent->children().end());
    for (GameObject* child : doomed) child->destroy();
}

}  // namespace

// A rebuild replaces a build still under way instead of running beside it.
void GameplayController::initCreateMap() {
    director_.stop();  // only a developer's rebuild comes mid-duel
    stopRoutine(boardRoutine_);
    boardRoutine_ = startRoutine(delayInitCreateMap());
}

GameObject* GameplayController::getTransformPoint(int x, int y) const {
    const CellView* cell = views.board.cell(x, y);
    return cell ? liveObject(cell->cell) : nullptr;
}

Vec2 GameplayController::getPosPoint(int x, int y) const {
    GameObject* cell = getTransformPoint(x, y);
    return cell ? cell->position().xy() : Vec2{};
}

GameObject* GameplayController::dragLine() const {
    return liveObject(views.board.dragLine);
}

// Shows one dot visual of a cell at rest, with the variant's lit sprite ready and hidden.
void GameplayController::lightDotCell(const CellView& cell, bool blue, const SpriteRef& lit) {
    const DotView& dot = blue ? cell.blue : cell.black;
    setActive(liveObject(dot.visual), true);
    setImage(liveObject(dot.lit), lit);
    setActive(liveObject(dot.rest), true);
    setActive(liveObject(dot.lit), false);
    setActive(liveObject((blue ? cell.black : cell.blue).visual), false);
    setBackground(liveObject(cell.cell), circleImage);
}

// The board of the carrier's level: the map, both duellists, the lit dots and the guide lines, then
// the damage-bonus offer or the outfit's talent roll.
Routine GameplayController::delayInitCreateMap() {
    co_await endOfFrame();
    prepareBoard();
    co_await seconds(0.1);

    if (PointDotPanel) PointDotPanel->setLocalScale({1, 1, 1});
    stage_.standOverBoard();
    setActive(processGiftPanel, false);
    board_.load(LevelCarrier::instance ? LevelCarrier::instance->level : 0, loadLevelMap());
    if (!board_.map()) {
        leaveUnplayableLevel();
        co_return;
    }
    if (levelInGame) levelInGame->text = DuelStage::levelText(board_.map()->level + 1);

    clearMap();
    placeDuellists();
    lightDots();
    co_await endOfFrame();

    drawGuideLines();
    showStartMark(true);
    match_.boardReady();
    co_await openingRoutine();
    setTutorialIsCheckFirstTime(1);
}

// The carrier's level's map, checked; when it fails (logged by the loader) the notice tells the player.
std::optional<MapData> GameplayController::loadLevelMap() {
    const int level = LevelCarrier::instance ? LevelCarrier::instance->level : 0;
    auto map = loadMapData(level, std::min(level, StaticVar::LevelMax));
    if (!map && UIController::instance)
        UIController::instance->setNoticationText("Level " + std::to_string(level + 1) +
                                                  " cannot be played.");
    return map;
}

// The colour variant of this board, and the game screen's pause button and dark backdrop.
void GameplayController::prepareBoard() {
    TemplatesList* templates = TemplatesList::instance;
    const int variants = templates ? static_cast<int>(templates->dotLargeActive.size()) : 0;
    const int draw = world().random().range(0, 1000);
    board_.colorIndex = variants > 0 ? draw % variants : 0;
    if (UIController* ui = UIController::instance) {
        setActive(ui->pauseButtonGameplay, true);
        setActive(ui->blackBG, true);
    }
}

// The hero in the chosen outfit, the enemy in a random enemy outfit.
void GameplayController::placeDuellists() {
    const MapData& map = *board_.map();
    Duellist& hero = match_.hero();
    hero.HP = heroStartHP(map);
    hero.skinId = SaveGame::instance ? SaveGame::instance->getKey("CharacterSkinChoose").value_or("") : "";
    hero.figure = stage_.createCharacter(kHeroSide, false, hero.HP, hero.skinId);
    stage_.showSide(kHeroSide, hero.HP);

    Duellist& enemy = match_.enemy();
    enemy.HP = enemyHP(map);
    constexpr int enemyOutfits = static_cast<int>(StaticVar::SkinEnemyId.size());
    enemy.skinId = StaticVar::SkinEnemyId[world().random().range(0, 1000) % enemyOutfits];
    enemy.figure = stage_.createCharacter(kEnemySide, true, enemy.HP, enemy.skinId);
    stage_.showSide(kEnemySide, enemy.HP);
}

void GameplayController::lightDots() {
    const MapData& map = *board_.map();
    TemplatesList* templates = TemplatesList::instance;
    const SpriteRef largeLit =
        templates ? TemplatesList::pick(templates->dotLargeActive, board_.colorIndex) : nullptr;
    const SpriteRef smallLit =
        templates ? TemplatesList::pick(templates->dotSmallActive, board_.colorIndex) : nullptr;
    const auto place = [&](int x, int y, int id, const char* kind) -> const CellView* {
        const CellView* cell = views.board.cell(x, y);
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

void GameplayController::drawGuideLines() {
    const MapData& map = *board_.map();
    GameObject* guideLayer = liveObject(views.board.guideLines);
    for (const StraightSegment& segment : map.listStraightSegment) {
        GameObject* a = blueDotCell(segment.a);
        GameObject* b = blueDotCell(segment.b);
        if (!a || !b) {
            log::error("map \"" + map.mapName + "\": segment " + std::to_string(segment.a) + "-" +
                       std::to_string(segment.b) + " does not join two blue dots on the board");
            continue;
        }
        drawLineTwoPoint(a->position().xy(), b->position().xy(), lineGrayObject, guideLayer, true);
    }
}

GameObject* GameplayController::liveObject(ObjectId id) const {
    GameObject* o = world().get(id);
    return o && !o->destroyed() ? o : nullptr;
}

const CellView* GameplayController::dotCellView(CollectedDot dot) const {
    return board_.map() ? views.board.cellOf(*board_.map(), dot) : nullptr;
}

GameObject* GameplayController::blueDotCell(int id) const {
    return liveObject(board_.blueCell(id));
}

GameObject* GameplayController::blackDotCell(std::size_t index) const {
    return liveObject(board_.blackCell(index));
}

std::vector<GameObject*> GameplayController::blueDotCells() const {
    std::vector<GameObject*> cells;
    for (ObjectId id : board_.blueCells()) cells.push_back(liveObject(id));
    return cells;
}

std::vector<GameObject*> GameplayController::blackDotCells() const {
    std::vector<GameObject*> cells;
    for (ObjectId id : board_.blackCells()) cells.push_back(liveObject(id));
    return cells;
}

// Two narrow defeats on this level open the damage-bonus offer; otherwise the outfit's talent may
// give a head start.
Routine GameplayController::openingRoutine() {
    if (offers_.damageOfferOpens(board_.level())) {
        co_await offers_.showDamageOffer();
        co_return;
    }
    co_await talentRoutine();
}

// The chosen outfit's talent rate gives a chance of its bonus strength; the second level always shows it.
Routine GameplayController::talentRoutine() {
    const std::string& skin = match_.hero().skinId;
    auto found = std::find(StaticVar::SkinId.begin(), StaticVar::SkinId.end(), skin);
    if (found == StaticVar::SkinId.end()) {
        log::error("GameplayController: chosen outfit \"" + skin +
                   "\" is not a player outfit; rolling the talent of \"" + std::string(StaticVar::SkinId[0]) +
                   "\"");
        found = StaticVar::SkinId.begin();
    }
    const int i = static_cast<int>(found - StaticVar::SkinId.begin());
    const int r = StaticVar::SkinTalentRate[i] / 3;
    const int roll = StaticVar::randomNumber({r, 100 - r}, 100);
    if (roll != 0 && board_.level() != 1) {
        co_await seconds(0.5);
        co_return;
    }
    co_await seconds(0.75);
    const int bonus = StaticVar::SkinTalentBonus[i];
    stage_.boostHero(bonus, "+" + std::to_string(bonus) + " talent bonus!");
    if (UIController::instance) UIController::instance->onSound(StaticVar::keySound::RollingClaim);
    co_await seconds(0.5);
}

void GameplayController::clearMap() {
    match_.closeBoard();
    stage_.fitBoardCamera();

    for (const CellView& cell : views.board.cells) {
        setActive(liveObject(cell.marker), false);
        setActive(liveObject(cell.black.visual), false);
        setActive(liveObject(cell.blue.visual), false);
        setBackground(liveObject(cell.cell), circleImageNoColor);
    }
    showStartMark(false);
    destroyChildren(liveObject(views.board.guideLines));
    destroyChildren(liveObject(views.board.strokeLines));
    if (GameObject* holder = liveObject(views.board.dragLineHolder))
        for (GameObject* line : holder->children()) line->setActive(false);

    for (int side : {kHeroSide, kEnemySide}) {
        if (GameObject* figure = liveObject(match_.sides[side].figure)) {
            // Off the anchor at once: the next figure is created in this frame beside the status.
            figure->setActive(false);
            figure->setParent(nullptr);
            figure->destroy();
        }
        match_.sides[side].figure = {};
        setActive(stage_.statusGroup(side), false);
    }

    board_.clearCells();
    stroke_ = board_.map() ? Stroke(*board_.map()) : Stroke();
    // A board cleared under a held finger must not carry the stroke over.
    isHold = false;
    posPointChoose = nullptr;

    destroyChildren(arrowPos);
}

GameObject* GameplayController::drawLineTwoPoint(Vec2 point_A, Vec2 point_B, const std::string& lineObject,
                                                 GameObject* parentLineObject, bool isGrayLine) {
    GameObject* line =
        world().instantiate(lineObject, parentLineObject, Vec3{point_A.x, point_A.y, 0}, Vec3{});
    if (line) drawLineTwoPoint(point_A, point_B, line, isGrayLine);
    return line;
}

void GameplayController::drawLineTwoPoint(Vec2 point_A, Vec2 point_B, GameObject* lineObject,
                                          bool isGrayLine) {
    if (!lineObject) return;
    if (!isGrayLine && TemplatesList::instance)
        setImage(lineObject, TemplatesList::pick(TemplatesList::instance->lineDotActive, board_.colorIndex));
    stretchLine(*lineObject, point_A, point_B);
}

}  // namespace dd
