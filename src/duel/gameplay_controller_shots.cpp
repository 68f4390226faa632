/*
 * Plays the duel out once a stroke has ended. The collected dots fly to the hero and raise
 * playerHP, the board folds away, and the two totals decide the outcome before the first arrow
 * leaves. The hero shoots first; if his points do not reach the enemy's, the enemy survives and
 * shoots back. One long routine, kept in duelRoutine_, paces all this with timed waits, while the
 * points arrive through tween callbacks, so its waits must outlast the flights.
 */
#include <string>

#include "characters/character_controller.h"
#include "config/static_var.h"
#include "duel/board_layout.h"
#include "duel/gameplay_controller.h"
#include "duel/templates_list.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "presentation/func_fly.h"
#include "presentation/ui_controller.h"

namespace dd {

using namespace board_layout;

namespace {

using Anim = StaticVar::animationKey;
using Sound = StaticVar::keySound;

void sound(Sound key) {
    if (UIController::instance) UIController::instance->onSound(key);
}

void setActive(GameObject* o, bool active) {
    if (o) o->setActive(active);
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

// A missing object gives the origin.
Vec3 positionOf(GameObject* o) {
    return o ? o->position() : Vec3{};
}

}  // namespace

bool GameplayController::duelRunning() const {
    return routineRunning(duelRoutine_);
}

// Called by the stroke code both when a stroke completes and when it is let go early. The handle
// is kept so that duelRunning can tell whether the duel is still playing.
void GameplayController::movePointToCharacter() {
    setTutorialIsCheckFirstTime(3);
    duelRoutine_ = startRoutine(delayMovePointToCharacter());
}

void GameplayController::startMoveDotToCharacter() {
    sound(Sound::CoinFly);
}

void GameplayController::endMoveDotToCharacter(GameObject* g) {
    if (GameObject* label = levelLabel(0)) {
        // Scatters the "+1" texts sideways so that quick arrivals do not cover one another: k = 3
        // shifts the text by 0.6.
        const int k = world().random().range(-5, 6);
        const Vec3 at = label->position();
        setEffectText(textEffectPool, "GreenText", "+1", {at.x + 0.2f * k, at.y, at.z});
    }
    // Turning the effect off is what returns it to its pool, since lastIdle looks for inactive
    // children. With the interface present this happens a moment later.
    if (UIController::instance)
        UIController::instance->delaySetActive(g, 0.1f, false);
    else
        setActive(g, false);
    // playerHP is the running count; the character's HP and the label are copies that follow it.
    ++playerHP;
    if (playerCharacter) playerCharacter->HP = playerHP;
    setLevelLabel(0, playerHP);
}

// Stepped by frames, as many as fit in `time` at the current frame time; a frame time or duration of
// zero (a paused game, an instant bar) goes straight to the end value instead of dividing by it.
Routine GameplayController::setEffectHP(Image* image, float startValue, float endValue, float time) {
    // The bar is kept by its owner's id and looked up before each write, so a bar destroyed midway
    // is skipped while the routine runs to its end.
    const ObjectId owner = image ? image->gameObject().id() : ObjectId{};
    const auto alive = [this, owner]() -> Image* {
        GameObject* o = world().get(owner);
        return o && !o->destroyed() ? o->getComponent<Image>() : nullptr;
    };
    co_await endOfFrame();
    const float frame = world().time().deltaTime;
    // The frame time is read once: 0.3 seconds at 0.016 per frame gives 18 steps. If the frame
    // rate changes later, the real duration changes with it.
    const int steps = frame > 0 && time > 0 ? static_cast<int>(time / frame) : 0;
    if (Image* bar = alive()) bar->fillAmount = startValue;
    for (int i = 0; i < steps; ++i) {
        co_await endOfFrame();
        // A straight line from start to end: from 1 to 0.4 in 18 steps, i = 9 gives 0.7. The loop
        // stops one step short, and the write after it sets the exact end value.
        if (Image* bar = alive()) bar->fillAmount = startValue - (startValue - endValue) * i / steps;
    }
    co_await endOfFrame();
    if (Image* bar = alive()) bar->fillAmount = endValue;
}

// Side 0 is the hero and side 1 the enemy. The bar is the first child of the status group's first
// child, and a gap on the way gives null.
Image* GameplayController::hpBar(int side) const {
    GameObject* group = statusGroup(side);
    GameObject* box = group ? group->child(0) : nullptr;
    GameObject* bar = box ? box->child(0) : nullptr;
    return bar ? bar->getComponent<Image>() : nullptr;
}

// An arrow from the shooter's bow, arcing to the target's head; it stays where it lands.
GameObject* GameplayController::shootArrow(CharacterController* shooter, CharacterController* target,
                                           Vec3 aimOffset) {
    TemplatesList* templates = TemplatesList::instance;
    GameObject* bow = shooter ? shooter->getBoneByName("Arrow") : nullptr;
    GameObject* head = target ? target->getBoneByName("Head") : nullptr;
    // A missing piece costs the arrow but not the duel: the callers turn the null into an empty id
    // and play on.
    if (!templates || templates->arrow.empty() || !bow || !head) {
        log::warn("GameplayController: no arrow, bow or head to shoot with");
        return nullptr;
    }
    GameObject* arrow = world().instantiate(templates->arrow, arrowPos, bow->position(), bow->eulerAngles());
    if (!arrow) return nullptr;
    // The arrow's look follows the shooter's skin and whether the shooter is the enemy.
    if (GameObject* art = arrow->child(0))
        if (SpriteRenderer* r = art->getComponent<SpriteRenderer>())
            r->sprite = StaticVar::getSpriteById(shooter->skinId, "Arrow", shooter->isEnemy);
    // The landing point is worked out from where the head is at this moment, so the flight does
    // not follow a target that moves afterwards.
    if (FuncFly* fly = arrow->getComponent<FuncFly>())
        fly->Jump(arrow, head->position() + aimOffset, 1, 0.5f, 0, {}, 0, true);
    sound(Sound::ArrowShoot);
    return arrow;
}

Routine GameplayController::delayMovePointToCharacter() {
    if (UIController* ui = UIController::instance) setActive(ui->pauseButtonGameplay, false);
    isCreateMap = false;
    co_await endOfFrame();

    sound(Sound::Receive);
    if (GameObject* grid = PointDotPanel ? PointDotPanel->child(kGrid) : nullptr)
        setEffect("EndDrawEffect", grid->position());
    co_await seconds(0.75);
    setActive(effectPowerAccumulation, true);
    co_await seconds(0.5);

    TemplatesList* templates = TemplatesList::instance;
    // Read once, before the flights begin, so the dots share one target. Without a stand they fly
    // to the origin.
    const Vec3 home = positionOf(stickPos ? stickPos->child(0) : nullptr);
    // A copy, so the loop, which sleeps between dots, does not depend on stroke_ staying
    // unchanged.
    const std::vector<CollectedDot> dots = stroke_.collected();
    for (const CollectedDot& dot : dots) {
        co_await endOfFrame();
        // Blue dots take their effect from the bow pool, the others from the arrow pool.
        const bool blue = dot.kind == 0;
        GameObject* effect = lastIdle(blue ? bowEffectPool : ArrowEffectPool);
        GameObject* cell = cellOf(dot);
        if (!effect || !cell) {
            // Nothing can carry this dot: its point still counts.
            log::warn("GameplayController: no flight for dot " + std::to_string(dot.id));
            ++playerHP;
            // The character's own HP is left behind here; the assignment after the board folds
            // brings it level.
            setLevelLabel(0, playerHP);
            continue;
        }
        if (templates)
            if (Image* img = effect->child(0) ? effect->child(0)->getComponent<Image>() : nullptr)
                img->sprite = TemplatesList::pick(
                    blue ? templates->dotLargeActive : templates->dotSmallActive, colorIndex);
        // Placed before it is shown, so the effect does not flash where its last flight ended.
        effect->setPosition(cell->position());
        effect->setActive(true);
        sound(Sound::Coin);
        // Hides the dot on the board, so that it seems to lift off as the effect.
        for (int i = 0; i < 3; ++i) setActive(cell->child(i), false);
        co_await endOfFrame();

        // Spreads the landing points around the target: a = 3 and b = -2 land 0.3 to the right and
        // 0.2 below it.
        const int a = world().random().range(-5, 5);
        const int b = world().random().range(-5, 5);
        TweenOptions flight;
        flight.delay = 0.5f;
        flight.ease = EaseType::easeInQuart;
        flight.onStart = [this] { startMoveDotToCharacter(); };
        // The callback keeps the id and looks the effect up on landing, since the object could be
        // gone by then.
        const ObjectId flyer = effect->id();
        flight.onComplete = [this, flyer] { endMoveDotToCharacter(world().get(flyer)); };
        tween::move(*effect, home + Vec3{0.1f * a, 0.1f * b, 0}, 0.7f, flight);
        // Flights overlap: a new dot sets off about every 0.2 seconds, while one takes 1.2 seconds
        // with its delay. The pools therefore need several idle effects at once.
        co_await seconds(0.2);
    }
    // Lets the last dots land. The final flight needs 1.2 seconds and gets 2.2 with the wait in
    // the loop, so playerHP is complete before it is compared below. Keep this margin when
    // changing the flight's delay or duration.
    co_await seconds(2);
    setActive(effectPowerAccumulation, false);
    co_await seconds(0.5);

    TweenOptions fold;
    fold.ease = EaseType::easeOutExpo;
    // Flattens the board to zero height, which reads as folding.
    if (PointDotPanel) tween::scale(*PointDotPanel, {1, 0, 1}, 0.5f, fold);
    if (stickPos) tween::move(*stickPos, {0, 0, 0}, 0.75f, fold);
    co_await seconds(0.5);

    if (playerCharacter) playerCharacter->HP = playerHP;  // bonuses of this attempt included
    if (enemyCharacter) enemyCharacter->HP = enemyHP;
    // A tie goes to the player: 12 against 12 wins.
    const bool won = playerHP >= enemyHP;
    // The history holds the losses since the last win: a win empties it, and a loss of 9 against
    // 12 adds the level with 12 and 9.
    if (won)
        listHistoryPlay = {};
    else
        listHistoryPlay.push_back({levelCurrent, enemyHP, playerHP});

    CharacterController* hero = playerCharacter;
    CharacterController* enemy = enemyCharacter;
    const std::string shoot = animName(Anim::Shoot), idle = animName(Anim::Idle);
    const std::string hit = animName(Anim::Hit), cheer = animName(Anim::Win);
    // How long to wait before the arrow leaves, taken from the event in the shooting clip. A
    // missing character gives -1, and the t > 0 tests below then skip the wait.
    const auto drawTime = [](CharacterController* c) {
        return c ? c->getDurationEventClipByName(Anim::Shoot, StaticVar::eventAnimationKey::eventCall)
                 : -1.0f;
    };

    if (hero) hero->setAnim(hero->anim, shoot, false, 0, true, idle, true);
    sound(Sound::CoinFly);
    if (const float t = drawTime(hero); t > 0) co_await seconds(t);
    // Keeps the id, not the pointer, because the arrow could be destroyed during the wait before
    // it is stuck to the head.
    const ObjectId heroArrow = [&] {
        GameObject* arrow = shootArrow(hero, enemy, {-0.7f, 0.5f, 0});
        return arrow ? arrow->id() : ObjectId{};
    }();
    co_await seconds(0.4);

    // Parenting the arrow to the head makes it move along with the head through the hit and the
    // fall.
    const auto stick = [this](ObjectId arrowId, CharacterController* target) {
        GameObject* arrow = world().get(arrowId);
        GameObject* head = target ? target->getBoneByName("Head") : nullptr;
        // Kept where it landed: it sticks in the head, not at the head's origin.
        if (arrow && head && !arrow->destroyed()) arrow->setParent(head, true);
    };
    // The side is the one struck, and the number is the shooter's whole total.
    const auto damageText = [this](int side, int damage) {
        if (GameObject* label = levelLabel(side))
            setEffectText(textEffectPool, "RedText", "-" + std::to_string(damage), label->position());
    };
    const auto headShot = [this](int side) {
        if (GameObject* label = levelLabel(side))
            setEffect("HeadShotEffect", label->position() + Vec3{0, 1.75f, 0});
    };
    stick(heroArrow, enemy);
    damageText(1, playerHP);

    if (won) {
        // Started without being awaited, so the bar drains while the hit and the sounds play.
        startRoutine(setEffectHP(hpBar(1), 1, 0, 0.3f));
        if (enemy) enemy->setAnim(enemy->anim, hit, false);
        sound(Sound::Hit);
        headShot(1);
        co_await seconds(0.05);
        sound(Sound::HeadShot);
        co_await seconds(0.05);
        if (enemy) enemy->die({1500, 1200}, "Head");
        co_await seconds(0.1);
        sound(Sound::EnemyDead);
        if (hero) hero->setAnim(hero->anim, cheer, true);
        co_await seconds(1.25);
        setEffect("FireworkWin", {0, -7.5f, 0});
        co_await seconds(2.5);
        win();
        // Ends the duel here; without it the beaten enemy would go on to shoot back.
        co_return;
    }

    // The share the enemy keeps: 9 points against 12 leave 0.25 of the bar. On this path playerHP
    // is below enemyHP, so a positive enemyHP leaves something on the bar. The test avoids
    // dividing by zero.
    const float left = enemyHP > 0 ? 1 - static_cast<float>(playerHP) / static_cast<float>(enemyHP) : 0;
    startRoutine(setEffectHP(hpBar(1), 1, left, 0.3f));
    if (enemy) enemy->setAnim(enemy->anim, hit, false, 0, true, idle, true);
    sound(Sound::Hit);
    co_await seconds(1);

    if (enemy) enemy->setAnim(enemy->anim, shoot, false, 0, true, idle, true);
    sound(Sound::CoinFly);
    if (const float t = drawTime(enemy); t > 0) co_await seconds(t);
    const ObjectId enemyArrow = [&] {
        // The sideways aim offset is mirrored, since this arrow flies the other way.
        GameObject* arrow = shootArrow(enemy, hero, {0.7f, 0.5f, 0});
        return arrow ? arrow->id() : ObjectId{};
    }();
    co_await seconds(0.4);

    stick(enemyArrow, hero);
    damageText(0, enemyHP);
    startRoutine(setEffectHP(hpBar(0), 1, 0, 0.3f));
    // No idle animation is passed to follow this hit, unlike the enemy's above, because the hero
    // falls a moment later.
    if (hero) hero->setAnim(hero->anim, hit, false);
    sound(Sound::Hit);
    headShot(0);
    co_await seconds(0.05);
    sound(Sound::HeadShot);
    co_await seconds(0.05);
    if (hero) hero->die({-1500, 1200}, "Head");
    co_await seconds(0.1);
    sound(Sound::HeroDead);
    if (enemy) enemy->setAnim(enemy->anim, cheer, true);
    co_await seconds(1.2);
    // Comes last, so the lost panel waits until the enemy's cheer has had its time.
    lostPanelOpen();
}

}  // namespace dd
