#include "app/autoplay.h"

#include <algorithm>
#include <ostream>

#include "config/save_game.h"
#include "config/static_var.h"
#include "config/tutorial_record.h"
#include "duel/gameplay_controller.h"
#include "levels/map_solver.h"
#include "platform/ads/ad_overlay.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_layout.h"
#include "presentation/ui_controller.h"
#include "shop/shop_controller.h"
#include "tutorial/tutorial.h"

namespace dd {

namespace {

// A player reads a screen before pressing; a new board gets longer, as its opening (the talent roll
// or the damage-bonus offer) plays out first.
constexpr long kLookFrames = 30;
constexpr long kBoardLookFrames = 100;
// A match that has not ended after this long is stuck.
constexpr long kStuckFrames = 60 * 300;

int tutorialStep() {
    return Tutorial::instance ? Tutorial::instance->checkTutorial("") : 0;
}

bool tutorialDone() {
    return SaveGame::instance && SaveGame::instance->checkTutorialDone();
}

bool isWithin(const GameObject* o, const GameObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

GameObject* findNamed(GameObject* root, std::string_view name) {
    if (!root) return nullptr;
    if (root->name() == name) return root;
    for (GameObject* child : root->children())
        if (GameObject* found = findNamed(child, name)) return found;
    return nullptr;
}

}  // namespace

Autoplay::Autoplay(World& world, AutoplayOptions options, std::ostream& out)
    : world_(world),
      options_(options),
      out_(out),
      choices_(options.seed),
      errorsAtStart_(log::errorCount()) {}

void Autoplay::feed(long frame) {
    frame_ = frame;
    if (finished_) return;
    if (hand_.busy()) {
        hand_.feed(world_.input());
        return;
    }
    // The last Continue is let through before stopping, so the saved level is the one after it.
    if (played_ >= options_.matches) {
        if (++settledAfterLast_ > kLookFrames) finish();
        return;
    }
    if (frame_ - lastProgress_ > kStuckFrames)
        return fail("no match ended in " + std::to_string(kStuckFrames / 60) + " s");
    if (wantsHurry()) {
        const Input& in = world_.input();
        hand_.tap({in.screenWidth() / 2.0f, in.screenHeight() / 2.0f});
        return;
    }
    const std::optional<Aim> aim = look();
    if (!aim) {
        pending_.reset();
        return;
    }
    if (pending_ != aim->target) {
        pending_ = aim->target;
        pendingSince_ = frame_;
        return;
    }
    if (frame_ - pendingSince_ < (aim->drawStroke ? kBoardLookFrames : kLookFrames)) return;
    pending_.reset();
    act(*aim);
}

// The screen from the top down: an advert covers everything, then the popups, the result, the board
// and the menu.
std::optional<Autoplay::Aim> Autoplay::look() {
    GameplayController* gc = GameplayController::instance;
    if (!gc || AdOverlay::fullScreenShowing(world_)) return std::nullopt;
    // A popup covers the board and the menu even while it has nothing to press yet.
    if (auto aim = lookAtPopups(*gc)) return aim->wait ? std::nullopt : aim;
    if (auto aim = lookAtResult(*gc)) return aim;
    GameObject* board = world_.get(gc->views.board.panel);
    GameObject* menu = world_.get(gc->views.menu.panel);
    if (gc->match().isCreateMap() && !strokeDrawn_ && board && board->activeInHierarchy() &&
        !(menu && menu->activeInHierarchy())) {
        // The shop is on the menu: a player who can afford a roll goes home first.
        if (wantsRoll() && pressable(gc->views.pause.button)) return Aim{gc->views.pause.button};
        return Aim{gc->views.board.panel, true};
    }
    return lookAtMenu(*gc);
}

std::optional<Autoplay::Aim> Autoplay::lookAtPopups(GameplayController& gc) {
    if (UIController* ui = UIController::instance;
        ui && ui->rateGamePanel && ui->rateGamePanel->activeInHierarchy()) {
        GameObject* later = findNamed(ui->rateGamePanel, "Later");
        return later ? pressOrWait(later->id()) : Aim{.wait = true};
    }
    if (GameObject* pause = world_.get(gc.views.pause.panel); pause && pause->activeInHierarchy()) {
        return pressOrWait(wantsRoll() ? gc.views.pause.home : gc.views.pause.resume);
    }
    const RewardViews& rewards = gc.views.rewards;
    if (GameObject* gift = world_.get(rewards.gift.panel); gift && gift->activeInHierarchy()) {
        if (auto video = videoOnce(rewards.gift.claim)) return Aim{*video};
        return pressOrWait(rewards.gift.decline);
    }
    if (GameObject* offer = world_.get(rewards.damage.panel); offer && offer->activeInHierarchy()) {
        if (auto video = videoOnce(rewards.damage.video)) return Aim{*video};
        return pressOrWait(rewards.damage.close);
    }
    if (GameObject* calendar = world_.get(rewards.calendar.panel);
        calendar && calendar->activeInHierarchy()) {
        for (const DayView& day : rewards.calendar.days) {
            GameObject* mark = world_.get(day.claimable);
            if (mark && mark->activeInHierarchy() && pressable(day.cell)) return Aim{day.cell};
        }
        return pressOrWait(rewards.calendar.close);
    }
    if (ShopController* shop = ShopController::instance;
        shop && shop->skinPanel && shop->skinPanel->activeInHierarchy())
        return lookAtShop(*shop);
    rolledThisVisit_ = false;
    return std::nullopt;
}

// The tutorial's roll, or one roll a visit when rolling whenever affordable; the roll's own blocker
// keeps every button out of reach until it is over.
std::optional<Autoplay::Aim> Autoplay::lookAtShop(ShopController& shop) {
    const int step = tutorialStep();
    if (step == TutorialStep::rollEnded) return std::nullopt;
    const bool wantsRoll = step == TutorialStep::rollPaid ||
                           (options_.rollWhenAffordable && tutorialDone() && !rolledThisVisit_);
    if (wantsRoll && pressable(shop.view.roll)) return Aim{shop.view.roll};
    if (step == TutorialStep::rollPaid) return std::nullopt;
    return pressable(shop.view.close) ? std::optional<Aim>(Aim{shop.view.close}) : std::nullopt;
}

// The result waits for its button on: the videos first (each tried once), then on.
std::optional<Autoplay::Aim> Autoplay::lookAtResult(GameplayController& gc) {
    for (const ResultPanelView* result : {&gc.views.win, &gc.views.lost}) {
        GameObject* panel = world_.get(result->panel);
        if (!panel || !panel->activeInHierarchy()) continue;
        if (!pressable(result->onward)) return std::nullopt;
        if (auto video = videoOnce(result->tripleVideo)) return Aim{*video};
        if (auto video = videoOnce(result->giftVideo)) return Aim{*video};
        return Aim{result->onward};
    }
    return std::nullopt;
}

std::optional<Autoplay::Aim> Autoplay::lookAtMenu(GameplayController& gc) {
    GameObject* menu = world_.get(gc.views.menu.panel);
    if (!menu || !menu->activeInHierarchy() || !pressable(gc.views.menu.play)) return std::nullopt;
    ShopController* shop = ShopController::instance;
    const bool toShop = (tutorialStep() == TutorialStep::shopOpened && !options_.skipShopHint) || wantsRoll();
    if (toShop && shop && shop->buttonMenu && pressable(shop->buttonMenu->id()))
        return Aim{shop->buttonMenu->id()};
    return Aim{gc.views.menu.play};
}

// After the tutorial, whenever the next roll is affordable and an outfit is left to win: the badge
// shows with every outfit owned too, but the shop then offers no roll.
bool Autoplay::wantsRoll() const {
    if (!options_.rollWhenAffordable || !tutorialDone() || !SaveGame::instance ||
        !SaveGame::instance->checkGold(StaticVar::getCostRoll()))
        return false;
    return !StaticVar::lockedSkinIndices().empty();
}

// As soon as the duel takes a tap, once.
bool Autoplay::wantsHurry() const {
    const GameplayController* gc = GameplayController::instance;
    return options_.hurry && gc && gc->hurry().accepting() && !gc->hurry().hurried();
}

// A popup's button, or a wait while it cannot be pressed yet (it comes late, or moves in).
Autoplay::Aim Autoplay::pressOrWait(ObjectId button) const {
    return pressable(button) ? Aim{button} : Aim{.wait = true};
}

// A video button is pressed once per showing; refused videos are never pressed.
std::optional<ObjectId> Autoplay::videoOnce(ObjectId button) {
    if (!options_.acceptVideos || !pressable(button)) return std::nullopt;
    if (std::find(videosTried_.begin(), videosTried_.end(), button) != videosTried_.end())
        return std::nullopt;
    return button;
}

// On screen, switched on, and the topmost thing under its centre, as a finger would find it.
bool Autoplay::pressable(ObjectId id) const {
    GameObject* o = world_.get(id);
    if (!o || o->destroyed() || !o->activeInHierarchy()) return false;
    if (const Button* button = o->getComponent<Button>(); button && !button->interactable) return false;
    const auto rect = ui_layout::screenRect(*o);
    if (!rect) return false;
    const Vec2 centre = rect->corner(0.5f, 0.5f);
    if (centre.x < 0 || centre.y < 0 || centre.x > static_cast<float>(world_.input().screenWidth()) ||
        centre.y > static_cast<float>(world_.input().screenHeight()))
        return false;
    return isWithin(world_.system<UiEventSystem>().targetAt(centre), o);
}

void Autoplay::act(const Aim& aim) {
    GameplayController* gc = GameplayController::instance;
    if (!gc) return;
    if (aim.drawStroke) return drawStroke(*gc);
    GameObject* target = world_.get(aim.target);
    const auto rect = target ? ui_layout::screenRect(*target) : std::nullopt;
    if (!rect) return;
    const bool isVideo = [&] {
        for (const ResultPanelView* r : {&gc->views.win, &gc->views.lost})
            if (aim.target == r->tripleVideo || aim.target == r->giftVideo) return true;
        return aim.target == gc->views.rewards.gift.claim || aim.target == gc->views.rewards.damage.video;
    }();
    if (isVideo) videosTried_.push_back(aim.target);
    if (ShopController* shop = ShopController::instance; shop && aim.target == shop->view.roll)
        rolledThisVisit_ = true;
    if (aim.target == gc->views.win.onward || aim.target == gc->views.lost.onward) recordMatch(*gc);
    hand_.tap(rect->corner(0.5f, 0.5f));
}

// Along a complete stroke of the board (from the tutorial's start dot while it lasts); a match lost on
// purpose lifts the finger one move short, a narrow defeat, so replays lead to the damage offer.
void Autoplay::drawStroke(GameplayController& gc) {
    const auto& map = gc.board().map();
    if (!map) return fail("a board without a map");
    const StrokeSolution solution = solveStroke(*map, gc.strokeStartDot());
    if (solution.status != SolveStatus::Solved) {
        ++unwinnable_;
        return fail("level index " + std::to_string(gc.board().level()) + " has no complete stroke");
    }
    const bool lose = tutorialDone() && choices_.value() < options_.loseRate;
    meantToWin_ = !lose;
    const std::size_t moves = solution.path.size() - (lose && solution.path.size() > 2 ? 2 : 1);
    std::vector<Vec2> points;
    for (std::size_t i = 0; i <= moves; ++i) {
        GameObject* cell = gc.blueDotCell(solution.path[i]);
        const auto at = cell ? ui_layout::screenPoint(*cell) : std::nullopt;
        if (!at) return fail("blue dot " + std::to_string(solution.path[i]) + " is not on the screen");
        points.push_back(*at);
    }
    hand_.drag(points);
    strokeDrawn_ = true;
    videosTried_.clear();
    lastProgress_ = frame_;
}

// One line a finished match, as its result panel shows it before the player goes on.
void Autoplay::recordMatch(GameplayController& gc) {
    const bool won = gc.match().isWin();
    const SaveGame* save = SaveGame::instance;
    ++played_;
    wins_ += won;
    if (meantToWin_ && !won) {
        ++unwinnable_;
        log::warn("autoplay: level index " + std::to_string(gc.board().level()) +
                  " was lost along a complete stroke");
    }
    Json line;
    line["match"] = played_;
    line["level"] = gc.board().level();
    line["won"] = won;
    line["hero"] = gc.match().hero().HP;
    line["enemy"] = gc.match().enemy().HP;
    line["gold"] = save ? save->getKey("Gold", 0) : 0;
    line["giftMeter"] = gc.giftMeter().value();
    line["savedLevel"] = save ? save->getKey("LevelCampaign", 0) : 0;
    out_ << line.dump() << std::endl;
    strokeDrawn_ = false;
    meantToWin_ = true;
    lastProgress_ = frame_;
}

void Autoplay::fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
    log::warn("autoplay: " + why);
    finish();
}

void Autoplay::finish() {
    if (finished_) return;
    finished_ = true;
    const SaveGame* save = SaveGame::instance;
    Json summary;
    summary["matches"] = played_;
    summary["wins"] = wins_;
    summary["losses"] = played_ - wins_;
    summary["gold"] = save ? save->getKey("Gold", 0) : 0;
    summary["savedLevel"] = save ? save->getKey("LevelCampaign", 0) : 0;
    summary["tutorialDone"] = tutorialDone();
    summary["errorsLogged"] = log::errorCount() - errorsAtStart_;
    summary["unwon"] = unwinnable_;
    summary["result"] = exitCode() == 0 ? "ok" : failure_.empty() ? "errors" : failure_;
    out_ << summary.dump() << std::endl;
}

int Autoplay::exitCode() const {
    const bool clean = failure_.empty() && unwinnable_ == 0 && log::errorCount() == errorsAtStart_;
    return clean && played_ >= options_.matches ? 0 : 1;
}

}  // namespace dd
