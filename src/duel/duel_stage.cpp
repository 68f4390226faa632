#include "duel/duel_stage.h"

#include <algorithm>
#include <string>

#include "characters/character_controller.h"
#include "config/save_game.h"
#include "config/static_var.h"
#include "duel/duel_plan.h"
#include "duel/templates_list.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"

namespace dd {

namespace {

Vec2 screenSize(World& world) {
    const Input& input = world.input();
    return {static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())};
}

float sideSign(int side) {
    return side == kHeroSide ? -1.0f : 1.0f;
}

}  // namespace

DuelStage::DuelStage(const MatchRoom& room, MatchState& match, GameObject* const& stickPos,
                     Camera* const& mainCam)
    : room_(room), match_(match), stickPos_(stickPos), mainCam_(mainCam) {}

Camera* DuelStage::camera() const {
    return mainCam_ ? mainCam_ : room_.world().mainCamera();
}

// The board's view: the camera in the middle of the world at the size the screen's shape gives.
void DuelStage::fitBoardCamera() {
    standAt_.reset();
    if (Camera* cam = camera()) {
        GameObject& holder = cam->gameObject();
        tween::stopAll(holder);
        const Vec3 at = holder.position();
        holder.setPosition({0, 0, at.z});
    }
    if (UIController* ui = UIController::instance) ui->setOrthographicSize(kBoardCameraSize);
}

// Where the camera looks in the duel, with the stand at `standAt`.
CameraView DuelStage::stageView(Vec3 standAt) const {
    const Camera* cam = camera();
    if (!cam) return {};
    const Vec3 at = cam->gameObject().position();
    return frameStage(room_.views().stage.frame.moved(standAt.xy()), screenSize(room_.world()),
                      room_.views().stage.insets, {at.xy(), cam->orthographicSize});
}

// Once the board folds away: the stand comes down to `standAt`, the duellists step closer and the
// camera comes in on them, all on one curve.
void DuelStage::bringOnStage(Vec3 standAt, float duration, const TweenOptions& motion) {
    if (stickPos_) tween::move(*stickPos_, standAt, duration, motion);
    for (int side : {kHeroSide, kEnemySide}) {
        if (GameObject* anchor = room_.live(room_.views().status.sides[side].anchor))
            tween::moveLocal(*anchor, {sideSign(side) * room_.views().stage.duelAnchorX, 0, 0}, duration,
                             motion);
        if (GameObject* status = statusGroup(side))
            tween::moveLocal(*status, {0, room_.views().stage.duelStatusHeight, 0}, duration, motion);
    }
    standAt_ = standAt;
    Camera* cam = camera();
    if (!cam) return;
    const CameraView view = stageView(standAt);
    GameObject& holder = cam->gameObject();
    tween::move(holder, {view.centre.x, view.centre.y, holder.position().z}, duration, motion);
    TweenOptions zoom = motion;
    zoom.onUpdate = [cam](float size) { cam->orthographicSize = size; };
    tween::value(holder, cam->orthographicSize, view.orthographicSize, duration, zoom);
}

void DuelStage::reframe() {
    Camera* cam = camera();
    if (!cam || !standAt_) return;
    GameObject& holder = cam->gameObject();
    tween::stopAll(holder);
    const CameraView view = stageView(*standAt_);
    holder.setPosition({view.centre.x, view.centre.y, holder.position().z});
    cam->orthographicSize = view.orthographicSize;
}

// The stand back over the board, the duellists at their board places.
void DuelStage::standOverBoard() {
    if (stickPos_) {
        tween::stopAll(*stickPos_);
        stickPos_->setPosition(room_.views().stage.boardStand);
    }
    for (int side : {kHeroSide, kEnemySide}) {
        if (GameObject* anchor = room_.live(room_.views().status.sides[side].anchor)) {
            tween::stopAll(*anchor);
            anchor->setLocalPosition({sideSign(side) * room_.views().stage.boardAnchorX, 0, 0});
        }
        if (GameObject* status = statusGroup(side)) {
            tween::stopAll(*status);
            const StageView& stage = room_.views().stage;
            status->setLocalPosition({-sideSign(side) * stage.boardStatusInward, stage.boardStatusHeight, 0});
        }
    }
}

CharacterController* DuelStage::character(int side) const {
    if (side != kHeroSide && side != kEnemySide) return nullptr;
    GameObject* figure = room_.live(match_.sides[side].figure);
    return figure ? figure->getComponent<CharacterController>() : nullptr;
}

// A duellist whose figure was destroyed mid-duel (the board rebuilt or left under it) ends the duel:
// there is nobody left to shoot or to fall.
bool DuelStage::duellistsStand() const {
    for (int side : {kHeroSide, kEnemySide})
        if (match_.sides[side].figure.valid() && !character(side)) return false;
    return true;
}

// The duellist of a side as child 1 of its anchor; none when the scene has no character template.
ObjectId DuelStage::createCharacter(int side, bool isEnemy, int hp, const std::string& skin) {
    TemplatesList* templates = TemplatesList::instance;
    const SideStatusView* view = sideView(side);
    GameObject* anchor = view ? room_.live(view->anchor) : nullptr;
    if (!templates || templates->characterTemplate.empty() || !anchor) return {};
    GameObject* figure = room_.world().instantiate(templates->characterTemplate, anchor, anchor->position());
    CharacterController* c = figure ? figure->getComponent<CharacterController>() : nullptr;
    if (!c) return {};
    c->initStart();
    c->isEnemy = isEnemy;
    c->HP = hp;
    c->skinId = skin;
    c->setCharacterSkin();
    return figure->id();
}

const SideStatusView* DuelStage::sideView(int side) const {
    return side == kHeroSide || side == kEnemySide ? &room_.views().status.sides[side] : nullptr;
}

GameObject* DuelStage::statusGroup(int side) const {
    const SideStatusView* view = sideView(side);
    return view ? room_.live(view->group) : nullptr;
}

GameObject* DuelStage::levelLabel(int side) const {
    const SideStatusView* view = sideView(side);
    return view ? room_.live(view->level) : nullptr;
}

std::optional<StageBox> DuelStage::statusBox(int side) const {
    const SideStatusView* view = sideView(side);
    GameObject* box = view ? room_.live(view->box) : nullptr;
    const RectTransform* rect = box ? box->getComponent<RectTransform>() : nullptr;
    if (!rect) return std::nullopt;
    const Vec3 scale = box->lossyScale();
    const Vec2 size{rect->size.x * scale.x, rect->size.y * scale.y};
    const Vec2 low = box->position().xy() - Vec2{size.x * rect->pivot.x, size.y * rect->pivot.y};
    return StageBox{low.x, low.x + size.x, low.y, low.y + size.y};
}

std::optional<Vec3> DuelStage::overStatus(int side) const {
    const std::optional<StageBox> box = statusBox(side);
    if (!box) return std::nullopt;
    return Vec3{box->centre().x, box->top, 0};
}

// A headline about the hero's strength: in the middle, rising from the height of the status boxes.
std::optional<Vec3> DuelStage::headlineSpot() const {
    const std::optional<StageBox> box = statusBox(kHeroSide);
    if (!box) return std::nullopt;
    return Vec3{0, box->centre().y, 0};
}

void DuelStage::setLevelLabel(int side, int hp) {
    GameObject* label = levelLabel(side);
    if (Text* text = label ? label->getComponent<Text>() : nullptr) text->text = levelText(hp);
}

// The side's status: a full bar, its strength on the label, shown.
void DuelStage::showSide(int side, int hp) {
    if (Image* fill = hpBar(side)) fill->fillAmount = 1;
    setLevelLabel(side, hp);
    GameObject::setActive(statusGroup(side), true);
}

void DuelStage::boostHero(int bonus, const std::string& headline) {
    if (const std::optional<Vec3> at = headlineSpot())
        room_.effects().setEffectText(room_.textEffectPool(), "GreenTextLarge", headline, *at);
    if (const std::optional<Vec3> at = overStatus(kHeroSide))
        room_.effects().setEffectText(room_.textEffectPool(), "GreenText", "+" + std::to_string(bonus), *at);
    addHeroStrength(bonus);
}

void DuelStage::addHeroStrength(int amount) {
    Duellist& hero = match_.hero();
    hero.HP += amount;
    if (CharacterController* figure = character(kHeroSide)) figure->HP = hero.HP;
    setLevelLabel(kHeroSide, hero.HP);
}

Image* DuelStage::hpBar(int side) const {
    const SideStatusView* view = sideView(side);
    GameObject* bar = view ? room_.live(view->hpBar) : nullptr;
    return bar ? bar->getComponent<Image>() : nullptr;
}

// The hero in the chosen outfit, the enemy in a random enemy outfit.
void DuelStage::placeDuellists(const MapData& map) {
    Duellist& hero = match_.hero();
    hero.HP = heroStartHP(map);
    hero.skinId = SaveGame::instance ? SaveGame::instance->getKey("CharacterSkinChoose").value_or("") : "";
    hero.figure = createCharacter(kHeroSide, false, hero.HP, hero.skinId);
    showSide(kHeroSide, hero.HP);

    Duellist& enemy = match_.enemy();
    enemy.HP = enemyHP(map);
    constexpr int enemyOutfits = static_cast<int>(StaticVar::SkinEnemyId.size());
    enemy.skinId = StaticVar::SkinEnemyId[room_.world().random().range(0, 1000) % enemyOutfits];
    enemy.figure = createCharacter(kEnemySide, true, enemy.HP, enemy.skinId);
    showSide(kEnemySide, enemy.HP);
}

// The chosen outfit's talent rate gives a chance of its bonus strength; the second level always shows it.
Routine DuelStage::talentRoutine(int level) {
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
    if (roll != 0 && level != 1) {
        co_await seconds(0.5);
        co_return;
    }
    co_await seconds(0.75);
    const int bonus = StaticVar::SkinTalentBonus[i];
    boostHero(bonus, "+" + std::to_string(bonus) + " talent bonus!");
    if (UIController::instance) UIController::instance->onSound(StaticVar::keySound::RollingClaim);
    co_await seconds(0.5);
}

// Figures off their anchors at once (the next ones are created in this frame beside the status), and
// the status hidden.
void DuelStage::removeFigures() {
    for (int side : {kHeroSide, kEnemySide}) {
        if (GameObject* figure = room_.live(match_.sides[side].figure)) {
            figure->setActive(false);
            figure->setParent(nullptr);
            figure->destroy();
        }
        match_.sides[side].figure = {};
        GameObject::setActive(statusGroup(side), false);
    }
}

}  // namespace dd
