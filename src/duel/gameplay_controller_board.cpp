#include <algorithm>
#include <cmath>
#include <string>

#include "characters/character_controller.h"
#include "config/level_carrier.h"
#include "config/save_game.h"
#include "config/static_var.h"
#include "duel/board_layout.h"
#include "duel/gameplay_controller.h"
#include "duel/templates_list.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"

namespace dd {

using namespace board_layout;

namespace {

constexpr float kLineThickness = 12;
constexpr float kUnitsPerWorldUnit = 100;

void setActive(GameObject* o, bool active) {
    if (o) o->setActive(active);
}

GameObject* childOf(GameObject* o, int index) {
    return o ? o->child(index) : nullptr;
}

void setBackground(GameObject* cell, const SpriteRef& sprite) {
    if (Image* background = cell ? cell->getComponent<Image>() : nullptr) background->sprite = sprite;
}

void setImage(GameObject* o, const SpriteRef& sprite) {
    if (Image* image = o ? o->getComponent<Image>() : nullptr) image->sprite = sprite;
}

std::string levelText(int hp) {
    return "Lv." + std::to_string(hp);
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
    stopRoutine(duelRoutine_);  // only a developer's rebuild comes mid-duel
    stopRoutine(boardRoutine_);
    boardRoutine_ = startRoutine(delayInitCreateMap());
}

GameObject* GameplayController::getTransformPoint(int x, int y) const {
    GameObject* grid = childOf(PointDotPanel, kGrid);
    if (!grid || x < 1 || y < 1) return nullptr;
    GameObject* row = grid->child(grid->childCount() - y);
    return row ? row->child(x - 1) : nullptr;
}

Vec2 GameplayController::getPosPoint(int x, int y) const {
    GameObject* cell = getTransformPoint(x, y);
    return cell ? cell->position().xy() : Vec2{};
}

GameObject* GameplayController::dragLine() const {
    return childOf(childOf(PointDotPanel, kDragLineHolder), 0);
}

GameObject* GameplayController::statusGroup(int side) const {
    return childOf(childOf(stickPos, side), 0);
}

GameObject* GameplayController::levelLabel(int side) const {
    return childOf(childOf(statusGroup(side), 0), 1);
}

void GameplayController::setLevelLabel(int side, int hp) {
    GameObject* label = levelLabel(side);
    if (Text* text = label ? label->getComponent<Text>() : nullptr) text->text = levelText(hp);
}

// The side's status: a full bar, its strength on the label, shown.
void GameplayController::showSide(int side, int hp) {
    GameObject* group = statusGroup(side);
    GameObject* bar = childOf(childOf(group, 0), 0);
    if (Image* fill = bar ? bar->getComponent<Image>() : nullptr) fill->fillAmount = 1;
    setLevelLabel(side, hp);
    setActive(group, true);
}

// Shows one dot visual of a cell at rest, with the variant's lit sprite ready and hidden.
void GameplayController::lightDotCell(GameObject* cell, int visual, const SpriteRef& lit) {
    GameObject* dot = childOf(cell, visual);
    setActive(dot, true);
    setImage(childOf(dot, kDotLit), lit);
    setActive(childOf(dot, kDotAtRest), true);
    setActive(childOf(dot, kDotLit), false);
    setActive(childOf(cell, visual == kBlueDotVisual ? kBlackDotVisual : kBlueDotVisual), false);
    setBackground(cell, circleImage);
}

Routine GameplayController::delayInitCreateMap() {
    co_await endOfFrame();

    TemplatesList* templates = TemplatesList::instance;
    const int variants = templates ? static_cast<int>(templates->dotLargeActive.size()) : 0;
    const int draw = world().random().range(0, 1000);
    colorIndex = variants > 0 ? draw % variants : 0;
    if (UIController* ui = UIController::instance) {
        setActive(ui->pauseButtonGameplay, true);
        setActive(ui->blackBG, true);
    }
    co_await seconds(0.1);

    if (PointDotPanel) PointDotPanel->setLocalScale({1, 1, 1});
    if (stickPos) stickPos->setPosition({0, 3.4f, 0});
    setActive(processGiftPanel, false);

    levelCurrent = LevelCarrier::instance ? LevelCarrier::instance->level : 0;
    mapDataLevelCurrent = loadMapData(levelCurrent, std::min(levelCurrent, StaticVar::LevelMax));
    if (!mapDataLevelCurrent) {
        log::error("GameplayController: no map for level index " + std::to_string(levelCurrent) +
                   "; the board is not built");
        co_return;
    }
    const MapData& map = *mapDataLevelCurrent;
    if (levelInGame) levelInGame->text = levelText(map.level + 1);

    clearMap();

    // The hero starts with the map's head start, the enemy with one more than the dots on the board.
    playerHP = map.bonus + 1;
    playerSkinId = SaveGame::instance ? SaveGame::instance->getKey("CharacterSkinChoose").value_or("") : "";
    playerCharacter = createCharacter(0, false, playerHP, playerSkinId);
    showSide(0, playerHP);
    enemyHP = map.dotCount() + 1;
    constexpr int enemyOutfits = static_cast<int>(StaticVar::SkinEnemyId.size());
    enemySkinId = StaticVar::SkinEnemyId[world().random().range(0, 1000) % enemyOutfits];
    enemyCharacter = createCharacter(1, true, enemyHP, enemySkinId);
    showSide(1, enemyHP);

    const SpriteRef largeLit =
        templates ? TemplatesList::pick(templates->dotLargeActive, colorIndex) : nullptr;
    const SpriteRef smallLit =
        templates ? TemplatesList::pick(templates->dotSmallActive, colorIndex) : nullptr;
    for (const BlueDot& dot : map.listBlueDot) {
        GameObject* cell = getTransformPoint(dot.x, dot.y);
        if (!cell)
            log::error("map \"" + map.mapName + "\": blue dot " + std::to_string(dot.id) +
                       " lies outside the grid");
        // Kept even when missing, so entry id - 1 stays blue dot id's cell.
        BlueDotListTransform.push_back(cell);
        lightDotCell(cell, kBlueDotVisual, largeLit);
    }
    for (const BlackDot& dot : map.listBlackDot) {
        GameObject* cell = getTransformPoint(dot.x, dot.y);
        if (!cell)
            log::error("map \"" + map.mapName + "\": black dot " + std::to_string(dot.id) +
                       " lies outside the grid");
        BlackDotListTransform.push_back(cell);
        lightDotCell(cell, kBlackDotVisual, smallLit);
    }
    setImage(dragLine(), templates ? TemplatesList::pick(templates->lineDotActive, colorIndex) : nullptr);
    co_await endOfFrame();

    GameObject* guideLayer = childOf(PointDotPanel, kGuideLines);
    const auto blueCell = [this](int id) -> GameObject* {
        if (id < 1 || id > static_cast<int>(BlueDotListTransform.size())) return nullptr;
        return BlueDotListTransform[id - 1];
    };
    for (const StraightSegment& segment : map.listStraightSegment) {
        GameObject* a = blueCell(segment.a);
        GameObject* b = blueCell(segment.b);
        if (!a || !b) {
            log::error("map \"" + map.mapName + "\": segment " + std::to_string(segment.a) + "-" +
                       std::to_string(segment.b) + " does not join two blue dots on the board");
            continue;
        }
        drawLineTwoPoint(a->position().xy(), b->position().xy(), lineGrayObject, guideLayer, true);
    }
    isCreateMap = true;
    isWin = false;
    isLost = false;

    // Two narrow defeats on this level open the damage-bonus offer; the oldest qualifying one counts.
    bool offer = false;
    if (listHistoryPlay.size() >= 2) {
        for (const PlayRecord& record : listHistoryPlay) {
            if (record.level == levelCurrent && record.enemyHP - record.playerHP <= 3) {
                damageBonusReward = record.enemyHP - record.playerHP;
                offer = true;
                break;
            }
        }
    }
    if (offer) {
        co_await seconds(0.6);
        GameObject* offerText = childOf(childOf(rewardDamagePanel, 0), 0);
        if (Text* text = offerText ? offerText->getComponent<Text>() : nullptr)
            text->text = "Watch a video to get " + std::to_string(damageBonusReward) + " damage bonus.";
        setActive(rewardDamagePanel, true);
        co_await seconds(0.5);
    } else {
        auto found = std::find(StaticVar::SkinId.begin(), StaticVar::SkinId.end(), playerSkinId);
        if (found == StaticVar::SkinId.end()) {
            log::error("GameplayController: chosen outfit \"" + playerSkinId +
                       "\" is not a player outfit; "
                       "rolling the talent of \"" +
                       std::string(StaticVar::SkinId[0]) + "\"");
            found = StaticVar::SkinId.begin();
        }
        const int i = static_cast<int>(found - StaticVar::SkinId.begin());
        const int r = StaticVar::SkinTalentRate[i] / 3;
        const int roll = StaticVar::randomNumber({r, 100 - r}, 100);
        // The second level always shows the talent.
        if (roll == 0 || levelCurrent == 1) {
            co_await seconds(0.75);
            const int bonus = StaticVar::SkinTalentBonus[i];
            playerHP += bonus;
            if (playerCharacter) playerCharacter->HP = playerHP;  // the figure's strength moves with it
            if (GameObject* label = levelLabel(0)) {
                const Vec3 at = label->position();
                setEffectText(textEffectPool, "GreenTextLarge", "BonusTalent", {0, at.y, 0});
                setEffectText(textEffectPool, "GreenText", "+" + std::to_string(bonus), at);
            }
            setLevelLabel(0, playerHP);
            if (UIController::instance) UIController::instance->onSound(StaticVar::keySound::RollingClaim);
            co_await seconds(0.5);
        } else {
            co_await seconds(0.5);
        }
    }

    setTutorialIsCheckFirstTime(1);
}

// The duellist of a side as child 1 of its anchor; none when the scene has no character template.
CharacterController* GameplayController::createCharacter(int side, bool isEnemy, int hp,
                                                         const std::string& skin) {
    TemplatesList* templates = TemplatesList::instance;
    GameObject* anchor = childOf(stickPos, side);
    if (!templates || templates->characterTemplate.empty() || !anchor) return nullptr;
    GameObject* figure = world().instantiate(templates->characterTemplate, anchor, anchor->position());
    CharacterController* c = figure ? figure->getComponent<CharacterController>() : nullptr;
    if (!c) return nullptr;
    c->initStart();
    c->isEnemy = isEnemy;
    c->HP = hp;
    c->skinId = skin;
    c->setCharacterSkin();
    return c;
}

void GameplayController::clearMap() {
    isCreateMap = false;

    if (GameObject* grid = childOf(PointDotPanel, kGrid)) {
        for (GameObject* row : grid->children()) {
            for (GameObject* cell : row->children()) {
                setActive(cell->child(kMarker), false);
                setActive(cell->child(kBlackDotVisual), false);
                setActive(cell->child(kBlueDotVisual), false);
                setBackground(cell, circleImageNoColor);
            }
        }
    }
    destroyChildren(childOf(PointDotPanel, kGuideLines));
    destroyChildren(childOf(PointDotPanel, kStrokeLines));
    if (GameObject* holder = childOf(PointDotPanel, kDragLineHolder))
        for (GameObject* line : holder->children()) line->setActive(false);

    for (int side = 0; side < 2; ++side) {
        GameObject* anchor = childOf(stickPos, side);
        if (anchor && anchor->childCount() > 1) {
            GameObject* character = anchor->child(1);
            // Off the anchor at once: the next character is created in this frame and must be child 1.
            character->setActive(false);
            character->setParent(nullptr);
            character->destroy();
        }
        setActive(statusGroup(side), false);
    }

    playerCharacter = nullptr;
    enemyCharacter = nullptr;
    BlueDotListTransform = {};
    BlackDotListTransform = {};
    stroke_ = mapDataLevelCurrent ? Stroke(*mapDataLevelCurrent) : Stroke();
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
        setImage(lineObject, TemplatesList::pick(TemplatesList::instance->lineDotActive, colorIndex));
    lineObject->setPosition({point_A.x, point_A.y, 0});
    const Vec2 d = point_B - point_A;
    if (auto* rect = lineObject->getComponent<RectTransform>())
        rect->size = {kUnitsPerWorldUnit * d.length(), kLineThickness};
    lineObject->setEulerAngles({0, 0, std::atan2(d.y, d.x) * kRadToDeg});
}

}  // namespace dd
