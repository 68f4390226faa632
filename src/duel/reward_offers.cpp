/*
 * Runs the screens of the daily calendar, the gift meter and the damage-bonus offer: the rules
 * objects decide what is due, and this code turns their answers into marks, texts, effects, sounds
 * and logged events. Panels and buttons are known by id and looked up when needed, since a wait or
 * a video may outlast them. A video button only starts the video; the reward is paid in a callback
 * that asks current() for the offers and does nothing when there are none. Timed steps run as
 * routines started on the room.
 */
#include "duel/reward_offers.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "config/static_var.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"
#include "services/ads_controller.h"
#include "services/analytics_logger.h"
#include "shop/shop_controller.h"
#include "tutorial/tutorial.h"

namespace dd {

namespace {

constexpr int kClaimVibrationMs = 40;
constexpr float kHeadHeight = 190;  // as the gift offer's frame is built

void setText(GameObject* o, std::string_view s) {
    if (Text* t = o ? o->getComponent<Text>() : nullptr) t->text = s;
}

// Gives -1 when there is no tutorial object, so callers can compare steps without a null check of
// their own.
int tutorialPosition() {
    return Tutorial::instance ? Tutorial::instance->checkTutorial("") : -1;
}

void logEvent(StaticVar::eventKey key) {
    if (AnalyticsLogger::instance) AnalyticsLogger::instance->logEvent(std::string(StaticVar::name(key)));
}

void sound(StaticVar::keySound key) {
    if (UIController::instance) UIController::instance->onSound(key);
}

}  // namespace

RewardOffers::RewardOffers(const MatchRoom& room, Current current, BoostHero boostHero)
    : room_(room), current_(std::move(current)), boostHero_(std::move(boostHero)) {}

// Shows each day's one mark.
void RewardOffers::drawDays(const std::function<DailyCalendar::DayMark(int day)>& markOf) {
    using Mark = DailyCalendar::DayMark;
    const CalendarView& calendar = room_.views().rewards.calendar;
    for (int d = 0; d < CalendarView::kDays; ++d) {
        const DayView& day = calendar.days[static_cast<std::size_t>(d)];
        const Mark shown = markOf(d);
        // All three marks are set on each draw, so a mark left on by an earlier draw goes off when
        // another takes its place.
        GameObject::setActive(room_.live(day.claimable), shown == Mark::Claimable);
        GameObject::setActive(room_.live(day.claimed), shown == Mark::Claimed);
        GameObject::setActive(room_.live(day.notYet), shown == Mark::NotYet);
    }
}

Routine RewardOffers::delayDaily(float wait, ObjectId target, std::function<void(GameObject&)> then) {
    co_await seconds(wait);
    // The target is looked up by id after the wait; a pointer taken before it could dangle by now.
    if (GameObject* o = room_.live(target)) then(*o);
}

void RewardOffers::checkDaily() {
    if (dailyCalendar_.offered(tutorialPosition())) {
        // Marks and note are drawn now, half a second before the panel is due, so it opens already
        // filled.
        setDailyPanel(dailyCalendar_.countEarn());
        // Shown only if the day is still to be claimed: a second check close behind the first (or
        // its calendar already claimed) must not bring back a calendar that was just closed.
        room_.start(delayDaily(0.5f, room_.views().rewards.calendar.panel, [this](GameObject& panel) {
            if (dailyCalendar_.offered(tutorialPosition())) panel.setActive(true);
        }));
        return;
    }
    // The same call earnDailyPanel makes when the first day is claimed, so the calendar's step is
    // also settled when no calendar is offered.
    Tutorial::setTutorialIsCheckFirstTime(DailyCalendar::tutorialStep);
}

void RewardOffers::setDailyPanel(int countEarn) {
    const CalendarView& calendar = room_.views().rewards.calendar;
    if (!room_.live(calendar.panel)) return;
    // The button may be missing on its own: days and note are still drawn, and only its late
    // showing is skipped.
    GameObject* close = room_.live(calendar.close);
    if (close) close->setActive(false);
    drawDays([countEarn](int d) { return DailyCalendar::offeredMark(d, countEarn); });
    setText(room_.live(calendar.note), DailyCalendar::note(true, countEarn));
    // The close button comes late so the first look at the calendar is not skipped.
    if (close) room_.start(delayDaily(5, close->id(), [](GameObject& button) { button.setActive(true); }));
}

void RewardOffers::earnDailyPanel(GameObject* t) {
    if (!t) return;
    const CalendarView& calendar = room_.views().rewards.calendar;
    const auto& days = calendar.days;
    // The tapped object is matched to a day by its cell's id, and the position in the array is the
    // day number, counted from 0, that the calendar rules take.
    const auto day =
        std::find_if(days.begin(), days.end(), [t](const DayView& v) { return v.cell == t->id(); });
    if (day == days.end()) return;
    const int d = static_cast<int>(day - days.begin());
    GameObject* claimable = room_.live(day->claimable);
    // The mark on screen is the first gate: a cell whose claimable mark is off ends here, before
    // the rules are asked.
    if (!claimable || !claimable->activeSelf()) return;
    // The outfit and the tutorial step are handled in the callback given to claim, while effect,
    // sound and event wait for its result: without a reward none of them follow.
    const std::optional<DailyCalendar::Reward> reward =
        dailyCalendar_.claim(d, [d](const DailyCalendar::Reward& r) {
            if (!r.outfit.empty() && ShopController::instance)
                ShopController::instance->unlockOutfit(r.outfit);
            if (d == 0) Tutorial::setTutorialIsCheckFirstTime(DailyCalendar::tutorialStep);
        });
    if (!reward) return;

    if (UIController* ui = UIController::instance) {
        ui->onVibrate(kClaimVibrationMs);
        ui->onSound(StaticVar::keySound::Collect);
    }
    room_.effects().setEffect("RewardOpenEffect", t->position());
    if (AnalyticsLogger::instance)
        AnalyticsLogger::instance->logEvent(std::string(StaticVar::name(reward->event)));

    const ObjectId panel = calendar.panel;
    room_.start(
        delayDaily(1, panel, [this](GameObject&) { setDailyPanelClaim(dailyCalendar_.countEarn()); }));
    // Both waits start now, so the panel closes ten seconds after the claim, nine after its marks
    // are redrawn.
    room_.start(delayDaily(10, panel, [](GameObject& shown) { shown.setActive(false); }));
    // When the tutorial stands one step past the calendar's, the panel goes off at once instead of
    // staying up for the ten seconds.
    if (tutorialPosition() == DailyCalendar::tutorialStep + 1)
        GameObject::setActive(room_.live(panel), false);
}

// Redraws an open calendar after a claim; unlike setDailyPanel it leaves the close button as it
// is.
void RewardOffers::setDailyPanelClaim(int countEarn) {
    drawDays([countEarn](int d) { return DailyCalendar::claimedMark(d, countEarn); });
    setText(room_.live(room_.views().rewards.calendar.note), DailyCalendar::note(false, countEarn));
}

// A result panel's gift meter: fill and percent text.
void RewardOffers::showGiftMeter(bool win, int value) {
    const ResultPanelView& v = room_.views().result(win);
    GameObject* fill = room_.live(v.meterFill);
    // The value is a percentage: 40 fills 0.4 of the image and reads "40%".
    if (Image* image = fill ? fill->getComponent<Image>() : nullptr)
        image->fillAmount = static_cast<float>(value) * 0.01f;
    setText(room_.live(v.meterPercent), std::to_string(value) + "%");
}

// The gift offer's claim and decline buttons.
void RewardOffers::showOfferButtons(bool show) {
    for (ObjectId button : {room_.views().rewards.gift.claim, room_.views().rewards.gift.decline})
        GameObject::setActive(room_.live(button), show);
}

void RewardOffers::setProcessGift() {
    const std::string gift = giftMeter_.open();
    const GiftOfferView& v = room_.views().rewards.gift;
    // A claim hides these buttons, so they must be turned on again for the next gift.
    showOfferButtons(true);
    GameObject* reveal = room_.live(v.reveal);
    GameObject* headObject = room_.live(v.head);
    if (Image* head = headObject ? headObject->getComponent<Image>() : nullptr) {
        head->sprite = StaticVar::getSpriteById(gift, "Head", false);
        // The native size must be set first, as the width is worked out from its proportions: a
        // 300 x 150 sprite becomes 380 x 190. A sprite without height keeps its native size, which
        // avoids dividing by zero.
        head->setNativeSize();
        const Vec2 native = head->size();
        if (native.y > 0) head->setSize({native.x / native.y * kHeadHeight, kHeadHeight});
        headObject->setActive(true);
    }
    GameObject::setActive(room_.live(v.closed), false);
    GameObject::setActive(reveal, true);
    GameObject::setActive(room_.live(v.panel), true);
}

// The meter video of one result panel.
void RewardOffers::watchMeterVideo(GameObject* t, bool win) {
    if (!AdsController::instance) return;
    const ObjectId button = MatchRoom::idOf(t);
    // The callback copies current_ instead of capturing this, so it can still be called if these
    // offers are destroyed while the video plays.
    AdsController::instance->showReward(
        [current = current_, button, win] {
            if (RewardOffers* offers = current()) offers->meterVideoWatched(button, win);
        },
        room_.live(room_.views().result(win).panel));
}

void RewardOffers::meterVideoWatched(ObjectId button, bool win) {
    // Without a new value the button stays, and no sound or event follows.
    const std::optional<int> value = giftMeter_.addVideo();
    if (!value) return;
    GameObject::setActive(room_.live(button), false);
    showGiftMeter(win, *value);
    if (*value >= GiftMeter::full) setProcessGift();
    sound(StaticVar::keySound::Receive);
    logEvent(win ? StaticVar::eventKey::A2_WatchRewardWin : StaticVar::eventKey::A2_WatchRewardLost);
}

void RewardOffers::watchVideoEarnProcessGift() {
    if (UIController::instance) UIController::instance->buttonMusic();
    if (!AdsController::instance) return;
    AdsController::instance->showReward(
        [current = current_] {
            if (RewardOffers* offers = current()) offers->giftClaimed();
        },
        room_.live(room_.views().rewards.gift.panel));
}

void RewardOffers::giftClaimed() {
    {
        // The emptied meter and the outfit are one commit: a crash in between would lose the gift or
        // let the full meter offer it again.
        auto batch = room_.world().store().batch();
        const std::optional<std::string> gift = giftMeter_.claim();
        // With no gift to claim, the offer's buttons and both meters stay as they are.
        if (!gift) return;
        if (ShopController::instance) ShopController::instance->unlockOutfit(*gift);
    }
    const GiftOfferView& v = room_.views().rewards.gift;
    if (GameObject* at = room_.live(v.gift)) room_.effects().setEffect("RewardOpenEffect", at->position());
    // The panel stays up for another 2.5 seconds; without its buttons the offer cannot be answered
    // again meanwhile.
    showOfferButtons(false);
    if (UIController* ui = UIController::instance) {
        const ObjectId panel = v.panel;
        World* world = &room_.world();
        // Holds the panel's id and not this, so neither the offers nor the panel need outlast the
        // delay; the world must.
        ui->delayInvoke([world, panel] { GameObject::setActive(world->get(panel), false); }, 2.5f);
        ui->onSound(StaticVar::keySound::Collect);
    }
    // Both result panels show the one meter, so both are redrawn whichever was on screen.
    showGiftMeter(true, 0);
    showGiftMeter(false, 0);
    logEvent(StaticVar::eventKey::A2_WatchReward);
}

// No outfit is unlocked on this path, and hiding the offer panel is left to others.
void RewardOffers::lostRewardProcessGift() {
    giftMeter_.decline();
    showGiftMeter(true, 0);
    showGiftMeter(false, 0);
}

Routine RewardOffers::showDamageOffer() {
    co_await seconds(0.6);
    const DamageOfferView& v = room_.views().rewards.damage;
    setText(room_.live(v.text),
            "Watch a video to get " + std::to_string(damageOffer_.bonus()) + " damage bonus.");
    GameObject::setActive(room_.live(v.panel), true);
    // The routine lasts half a second beyond the showing, so whoever awaits it goes on only once
    // the panel has been up that long.
    co_await seconds(0.5);
}

// The offer panel's video button: a watched video adds the offered bonus to this attempt's hero.
void RewardOffers::watchVideoRewardDamage() {
    if (!AdsController::instance) return;
    AdsController::instance->showReward(
        [current = current_] {
            if (RewardOffers* offers = current()) offers->damageBonusWatched();
        },
        room_.live(room_.views().rewards.damage.panel));
}

void RewardOffers::damageBonusWatched() {
    // Only the offer on screen pays, so one offer never grants twice.
    GameObject* panel = room_.live(room_.views().rewards.damage.panel);
    if (!panel || !panel->activeSelf()) return;
    // Closed before the bonus is given: a further callback then finds the panel inactive and stops
    // at the check above.
    panel->setActive(false);
    sound(StaticVar::keySound::Receive);
    boostHero_(damageOffer_.bonus(), "Reward Bonus");
    logEvent(StaticVar::eventKey::A2_WatchRewardDamage);
}

}  // namespace dd
