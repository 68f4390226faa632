#include "duel/duel_director.h"

#include <algorithm>

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "characters/character_controller.h"
#include "config/static_var.h"
#include "duel/templates_list.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "presentation/func_fly.h"
#include "presentation/ui_controller.h"

namespace dd {

namespace {

using Anim = StaticVar::animationKey;
using Sound = StaticVar::keySound;

void sound(Sound key) {
    if (UIController::instance) UIController::instance->onSound(key);
}

std::string animName(Anim key) {
    return std::string(StaticVar::name(key));
}

// The last idle instance of a pool in child order.
GameObject* lastIdle(GameObject* pool) {
    if (!pool) return nullptr;
    GameObject* found = nullptr;
    for (GameObject* child : pool->children())
        if (!child->destroyed() && !child->activeSelf()) found = child;
    return found;
}

// The head shot's push, away from the shooter, for one step on the 14 kg figure: it topples back and
// lands flat about a body's length behind where it stood, inside the stage's walls.
constexpr Vec2 kFallPush{1000, 500};

Vec3 positionOf(GameObject* o) {
    return o ? o->position() : Vec3{};
}

}  // namespace

DuelDirector::DuelDirector(const MatchRoom& room, const DuelParts& parts, DuelStage& stage, MatchState& match,
                           const BoardModel& board, const Stroke& stroke, DamageOffer& damageOffer,
                           DuelHurry& hurry, Decided decided)
    : room_(room),
      parts_(parts),
      stage_(stage),
      match_(match),
      board_(board),
      stroke_(stroke),
      damageOffer_(damageOffer),
      decided_(std::move(decided)),
      stream_(room, hurry) {}

void DuelDirector::start() {
    duelRoutine_ = room_.start(delayMovePointToCharacter());
}

void DuelDirector::stop() {
    room_.stop(duelRoutine_);
}

bool DuelDirector::running() const {
    return room_.running(duelRoutine_);
}

void DuelDirector::startMoveDotToCharacter() {
    sound(Sound::CoinFly);
}

// Each point shows over the hero's status at the next place of a fixed round across it, so the "+1"s
// of a stream of landings stand apart rather than on one spot.
void DuelDirector::endMoveDotToCharacter(GameObject* g) {
    static constexpr std::array<float, 6> kSpread{-0.2f, 0.6f, -1.0f, 0.2f, -0.6f, 1.0f};
    if (const std::optional<Vec3> at = stage_.overStatus(kHeroSide)) {
        const float dx = kSpread[static_cast<std::size_t>(dotsLanded_) % kSpread.size()];
        room_.effects().setEffectText(room_.textEffectPool(), "GreenText", "+1", *at + Vec3{dx, 0, 0});
    }
    ++dotsLanded_;
    room_.start(retireFlight(MatchRoom::idOf(g)));
    stage_.addHeroStrength(1);
}

// In game time, so a hurried stream hands its flights back as fast as it takes them.
Routine DuelDirector::retireFlight(ObjectId flight) {
    co_await seconds(0.1);
    GameObject::setActive(room_.live(flight), false);
}

// Stepped by frames, as many as fit in `time` at the current frame time; a frame time or duration of
// zero (a paused game, an instant bar) goes straight to the end value instead of dividing by it.
Routine DuelDirector::setEffectHP(Image* image, float startValue, float endValue, float time) {
    const ObjectId owner = image ? image->gameObject().id() : ObjectId{};
    const auto alive = [this, owner]() -> Image* {
        GameObject* o = room_.live(owner);
        return o ? o->getComponent<Image>() : nullptr;
    };
    co_await endOfFrame();
    const float frame = room_.world().time().deltaTime;
    const int steps = frame > 0 && time > 0 ? static_cast<int>(time / frame) : 0;
    if (Image* bar = alive()) bar->fillAmount = startValue;
    for (int i = 0; i < steps; ++i) {
        co_await endOfFrame();
        if (Image* bar = alive()) bar->fillAmount = startValue - (startValue - endValue) * i / steps;
    }
    co_await endOfFrame();
    if (Image* bar = alive()) bar->fillAmount = endValue;
}

// An arrow from the shooter's bow, arcing to the target's head; it stays where it lands.
GameObject* DuelDirector::shootArrow(CharacterController* shooter, CharacterController* target,
                                     Vec3 aimOffset) {
    TemplatesList* templates = TemplatesList::instance;
    GameObject* bow = shooter ? shooter->getBoneByName("Arrow") : nullptr;
    GameObject* head = target ? target->getBoneByName("Head") : nullptr;
    if (!templates || templates->arrow.empty() || !bow || !head) {
        log::warn("GameplayController: no arrow, bow or head to shoot with");
        return nullptr;
    }
    GameObject* arrow =
        room_.world().instantiate(templates->arrow, parts_.arrows, bow->position(), bow->eulerAngles());
    if (!arrow) return nullptr;
    if (GameObject* art = arrow->child(0))
        if (SpriteRenderer* r = art->getComponent<SpriteRenderer>())
            r->sprite = StaticVar::getSpriteById(shooter->skinId, "Arrow", shooter->isEnemy);
    if (FuncFly* fly = arrow->getComponent<FuncFly>())
        fly->Jump(arrow, head->position() + aimOffset, 1, 0.5f, 0, {}, 0, true);
    sound(Sound::ArrowShoot);
    return arrow;
}

// The duel as one sequence for a win and a defeat: the dots fly, the board folds, then each shot of
// the plan; the last one is fatal and its target falls. Every step re-finds the figures through the
// world and stops quietly when one of them is gone.
Routine DuelDirector::delayMovePointToCharacter() {
    if (UIController* ui = UIController::instance) GameObject::setActive(ui->pauseButtonGameplay, false);
    match_.closeBoard();
    co_await endOfFrame();

    co_await dotsFlyRoutine();
    if (!stage_.duellistsStand()) co_return;
    co_await foldBoardRoutine();
    if (!stage_.duellistsStand()) co_return;

    // Bonuses of this attempt included.
    const DuelPlan plan = planDuel(match_.hero().HP, match_.enemy().HP);
    if (plan.heroWins)
        damageOffer_.recordWin();
    else
        damageOffer_.recordDefeat({board_.level(), match_.enemy().HP, match_.hero().HP});

    for (const DuelShot& shot : plan.shots) {
        co_await shotRoutine(shot);
        if (!stage_.duellistsStand()) co_return;
        co_await hitRoutine(shot);
        if (!stage_.duellistsStand()) co_return;
    }
    co_await finaleRoutine(plan.heroWins);
}

Routine DuelDirector::dotsFlyRoutine() {
    sound(Sound::Receive);
    if (GameObject* grid = room_.live(room_.views().board.grid))
        room_.effects().setEffect("EndDrawEffect", grid->position());
    co_await seconds(0.75);
    GameObject::setActive(parts_.powerUp, true);
    co_await seconds(0.5);

    dotsLanded_ = 0;
    const std::vector<CollectedDot> dots = stroke_.collected();
    stream_.begin(dots.size());
    for (const CollectedDot& dot : dots) {
        co_await stream_.leave();
        if (!stage_.duellistsStand()) co_return;
        GameObject* effect = launchDot(dot);
        if (!effect) continue;
        co_await stream_.fly();
        flyDotToHero(effect->id());
        co_await stream_.rest();
    }
    stream_.end();
    co_await seconds(2);
    GameObject::setActive(parts_.powerUp, false);
    co_await seconds(0.5);
}

// Takes the dot off its cell onto an idle flight of its kind; without one its point still counts.
GameObject* DuelDirector::launchDot(CollectedDot dot) {
    const bool blue = dot.kind == 0;
    GameObject* effect = lastIdle(blue ? parts_.blueFlights : parts_.blackFlights);
    const CellView* view = board_.map() ? room_.views().board.cellOf(*board_.map(), dot) : nullptr;
    GameObject* cell = view ? room_.live(view->cell) : nullptr;
    if (!effect || !cell) {
        log::warn("GameplayController: no flight for dot " + std::to_string(dot.id));
        stage_.addHeroStrength(1);
        return nullptr;
    }
    if (TemplatesList* templates = TemplatesList::instance)
        if (Image* img = effect->child(0) ? effect->child(0)->getComponent<Image>() : nullptr)
            img->sprite = TemplatesList::pick(blue ? templates->dotLargeActive : templates->dotSmallActive,
                                              board_.colorIndex);
    effect->setPosition(cell->position());
    effect->setActive(true);
    sound(Sound::Coin);
    for (ObjectId part : {view->marker, view->black.visual, view->blue.visual})
        GameObject::setActive(room_.live(part), false);
    return effect;
}

void DuelDirector::flyDotToHero(ObjectId flyer) {
    GameObject* effect = room_.world().get(flyer);
    if (!effect || effect->destroyed()) return;
    const Vec3 home = positionOf(room_.live(room_.views().status.sides[kHeroSide].anchor));
    const int a = room_.world().random().range(-5, 5);
    const int b = room_.world().random().range(-5, 5);
    TweenOptions flight;
    flight.delay = 0.5f;
    flight.ease = EaseType::easeInQuart;
    flight.onStart = [this] { startMoveDotToCharacter(); };
    flight.onComplete = [this, flyer] { endMoveDotToCharacter(room_.world().get(flyer)); };
    tween::move(*effect, home + Vec3{0.1f * a, 0.1f * b, 0}, 0.7f, flight);
}

Routine DuelDirector::foldBoardRoutine() {
    TweenOptions fold;
    fold.ease = EaseType::easeOutExpo;
    if (parts_.board) tween::scale(*parts_.board, {1, 0, 1}, 0.5f, fold);
    stage_.bringOnStage(kDuelStand, 0.75f, fold);
    co_await seconds(0.5);
}

// The shooter draws, looses the arrow at the target's head when the bow's event comes, and the arrow
// sticks where it lands; the target shows the damage.
Routine DuelDirector::shotRoutine(DuelShot shot) {
    if (CharacterController* shooter = stage_.character(shot.shooter))
        shooter->setAnim(shooter->anim, animName(Anim::Shoot), false, 0, true, animName(Anim::Idle), true);
    sound(Sound::CoinFly);
    const CharacterController* shooter = stage_.character(shot.shooter);
    const float draw =
        shooter ? shooter->getDurationEventClipByName(Anim::Shoot, StaticVar::eventAnimationKey::eventCall)
                : -1.0f;
    if (draw > 0) co_await seconds(draw);
    if (!stage_.duellistsStand()) co_return;

    const Vec3 aim = shot.shooter == kHeroSide ? Vec3{-0.7f, 0.5f, 0} : Vec3{0.7f, 0.5f, 0};
    GameObject* loosed = shootArrow(stage_.character(shot.shooter), stage_.character(shot.target), aim);
    const ObjectId arrowId = loosed ? loosed->id() : ObjectId{};
    co_await seconds(0.4);
    if (!stage_.duellistsStand()) co_return;

    GameObject* arrow = room_.world().get(arrowId);
    CharacterController* target = stage_.character(shot.target);
    GameObject* head = target ? target->getBoneByName("Head") : nullptr;
    // Kept where it landed: it sticks in the head, not at the head's origin.
    if (arrow && head && !arrow->destroyed()) arrow->setParent(head, true);
    if (const std::optional<Vec3> at = stage_.overStatus(shot.target))
        room_.effects().setEffectText(room_.textEffectPool(), "RedText", "-" + std::to_string(shot.damage),
                                      *at);
}

// A glancing hit leaves the target standing on a shorter bar; a head shot empties it and the target
// falls away from its shooter while the shooter cheers.
Routine DuelDirector::hitRoutine(DuelShot shot) {
    room_.start(setEffectHP(stage_.hpBar(shot.target), 1, shot.barLeft, 0.3f));
    if (CharacterController* target = stage_.character(shot.target)) {
        if (shot.fatal)
            target->setAnim(target->anim, animName(Anim::Hit), false);
        else
            target->setAnim(target->anim, animName(Anim::Hit), false, 0, true, animName(Anim::Idle), true);
    }
    sound(Sound::Hit);
    if (!shot.fatal) {
        co_await seconds(1);
        co_return;
    }
    if (GameObject* label = stage_.levelLabel(shot.target))
        room_.effects().setEffect("HeadShotEffect", label->position() + Vec3{0, 1.75f, 0});
    co_await seconds(0.05);
    sound(Sound::HeadShot);
    co_await seconds(0.05);
    if (!stage_.duellistsStand()) co_return;
    const bool heroFalls = shot.target == kHeroSide;
    if (CharacterController* target = stage_.character(shot.target))
        target->die(heroFalls ? Vec2{-kFallPush.x, kFallPush.y} : kFallPush, "Head");
    co_await seconds(0.1);
    sound(heroFalls ? Sound::HeroDead : Sound::EnemyDead);
    if (CharacterController* winner = stage_.character(shot.shooter))
        winner->setAnim(winner->anim, animName(Anim::Win), true);
}

Routine DuelDirector::finaleRoutine(bool heroWins) {
    if (!heroWins) {
        co_await seconds(1.2);
        if (stage_.duellistsStand()) decided_(false);
        co_return;
    }
    co_await seconds(1.25);
    if (!stage_.duellistsStand()) co_return;
    // From the stage's floor between the duellists, in view however near the camera came.
    room_.effects().setEffect("FireworkWin", kDuelStand + Vec3{0, room_.views().stage.frame.bottom, 0});
    co_await seconds(2.5);
    if (stage_.duellistsStand()) decided_(true);
}

}  // namespace dd
