#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "duel/board_input.h"
#include "duel/duel_director.h"
#include "duel/duel_hurry.h"
#include "duel/duel_stage.h"
#include "duel/match_analytics.h"
#include "duel/match_hint.h"
#include "duel/match_state.h"
#include "duel/match_views.h"
#include "duel/result_flow.h"
#include "duel/reward_offers.h"
#include "levels/map_data.h"
#include "levels/stroke.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/resources/sprite.h"
#include "tutorial/tutorial.h"

namespace dd {

class Animator;
class Camera;
class CharacterController;
class Image;
class Text;

// The match controller, a conductor: it runs the match's flow (menu, board, duel, result) and hands
// the work to collaborators that each own one thing: the board and the stroke input, the duel's stage
// and its director, the result flow, the reward offers, the hint and the analytics. The names the
// rules and the scene use stay here, as one-line forwards where the work moved. One per game scene; a
// second one destroys its object.
class GameplayController : public Component {
public:
    static inline GameplayController* instance = nullptr;

    // The parts of the screens below, by name; the scene fills them.
    MatchViews views;

    // Scene: board and characters (their parts are in `views`).
    GameObject* PointDotPanel = nullptr;
    SpriteRef circleImage;         // cell background under a dot
    SpriteRef circleImageNoColor;  // cell background of an empty cell
    std::string lineGrayObject;    // template names of the guide and the stroke line
    std::string lineGreenObject;
    GameObject* stickPos = nullptr;  // holds both sides' anchors; moved as one in the duel
    Text* levelInGame = nullptr;
    // The gift and damage-offer panels by their scene names; the rules go by `views.rewards`, whose ids
    // stay safe once a panel is gone.
    GameObject* processGiftPanel = nullptr;
    GameObject* rewardDamagePanel = nullptr;
    GameObject* textEffectPool = nullptr;
    GameObject* effectPool = nullptr;
    GameObject* arrowPos = nullptr;
    GameObject* bowEffectPool = nullptr;    // flying blue dots; an inactive child is idle
    GameObject* ArrowEffectPool = nullptr;  // flying black dots
    GameObject* effectPowerAccumulation = nullptr;
    Camera* mainCam = nullptr;

    // Screens of the match flow.
    GameObject* inGamePanel = nullptr;
    GameObject* menuPanel = nullptr;
    GameObject* winPanel = nullptr;
    GameObject* lostPanel = nullptr;
    Animator* menuAnimator = nullptr;  // found on first use

    // What the match is made of: where it stands and its two duellists, and the current board.
    MatchState& match() { return match_; }
    const MatchState& match() const { return match_; }
    BoardModel& board() { return input_.board(); }
    const BoardModel& board() const { return input_.board(); }
    // A side's figure (kHeroSide, kEnemySide); none before a board is built or once it is gone.
    CharacterController* character(int side) const { return stage_.character(side); }
    CharacterController* playerCharacter() const { return character(kHeroSide); }
    CharacterController* enemyCharacter() const { return character(kEnemySide); }
    // Grid cells of the current board's dots: blue dot `id`, the black dot at `index` in map order,
    // and all of a kind in map order (a dot outside the grid has none).
    GameObject* blueDotCell(int id) const { return input_.blueDotCell(id); }
    GameObject* blackDotCell(std::size_t index) const { return input_.blackDotCell(index); }
    std::vector<GameObject*> blueDotCells() const { return input_.blueDotCells(); }
    std::vector<GameObject*> blackDotCells() const { return input_.blackDotCells(); }

    // Stroke state, kept by the board input: a stroke is being drawn, and the cell of its current end
    // (none whenever no stroke is being drawn).
    bool isHold() const { return input_.isHold(); }
    GameObject* posPointChoose() const { return input_.posPointChoose(); }
    // The stroke on the board: its path, the dots collected (in shot order), whether it is complete.
    const Stroke& stroke() const { return input_.stroke(); }

    // Map loading: the map of catalogue entry id_LevelMap for level index level_Int, from the
    // resource store; none (logged once) when the catalogue entry or the map fails the level checks.
    std::optional<MapData> loadMapData(int level_Int, int id_LevelMap) const;

    // Tutorial gate: marks step i done when it is the tutorial's current step.
    void setTutorialIsCheckFirstTime(int i) { Tutorial::setTutorialIsCheckFirstTime(i); }

    // Match flow.
    void play();
    void initStart();
    void win();
    void lostPanelOpen();
    void nextMap();
    void replayMap();
    void backMenu();
    void menu(bool inOut);
    void testTimeScale();
    // A level has been started from the menu and not yet left.
    bool inLevel() const { return match_.inLevel; }

    // The rules of the rewards live in their own classes (one each, below); the methods here drive
    // their panels.
    GiftMeter& giftMeter() { return offers_.giftMeter(); }
    DamageOffer& damageOffer() { return offers_.damageOffer(); }

    // Result panels and their payouts.
    Routine winRoutine() { return results_.winRoutine(); }
    Routine lostRoutine() { return results_.lostRoutine(); }
    void watchVideoX3Win(GameObject* t) { results_.watchVideoX3(t, true); }
    void watchVideoX3Lost(GameObject* t) { results_.watchVideoX3(t, false); }

    // Analytics milestones.
    void logOpenGame();
    void changeCountTimePlayInOneSession();
    void logWinLost(bool isWin);
    void logEventWin();
    void logEventLose(int level);

    // Board.
    void initCreateMap();
    Routine delayInitCreateMap();
    void clearMap();
    GameObject* getTransformPoint(int x, int y) const { return input_.getTransformPoint(x, y); }
    Vec2 getPosPoint(int x, int y) const { return input_.getPosPoint(x, y); }
    // Instantiates the line template under `parentLineObject` from A to B.
    GameObject* drawLineTwoPoint(Vec2 point_A, Vec2 point_B, const std::string& lineObject,
                                 GameObject* parentLineObject, bool isGrayLine) {
        return input_.drawLineTwoPoint(point_A, point_B, lineObject, parentLineObject, isGrayLine);
    }
    // Reuses `lineObject` itself (the drag line) from A to B.
    void drawLineTwoPoint(Vec2 point_A, Vec2 point_B, GameObject* lineObject, bool isGrayLine) {
        input_.drawLineTwoPoint(point_A, point_B, lineObject, isGrayLine);
    }

    // Stroke.
    void checkMove() { input_.checkMove(); }
    // The blue dot a stroke must start on now (the tutorial's), or 0 when any will do.
    int strokeStartDot() const { return input_.strokeStartDot(); }
    void movePointToCharacter();

    // Shots: the collected dots fly to the hero, then both sides shoot.
    Routine setEffectHP(Image* image, float startValue, float endValue, float time) {
        return director_.setEffectHP(image, startValue, endValue, time);
    }
    bool duelRunning() const { return director_.running(); }
    // From the stroke's lift until the result panel is in place, a tap or a key hurries the duel.
    const DuelHurry& hurry() const { return hurry_; }

    // Floating texts and named effects from the pools.
    void setEffectText(GameObject* textPool, std::string_view nameEffect, const std::string& content,
                       Vec3 pos) {
        room().effects().setEffectText(textPool, nameEffect, content, pos);
    }
    void setEffect(std::string_view idName, Vec3 pos) { room().effects().setEffect(idName, pos); }

    // Daily reward (its days are in `views.rewards.calendar`).
    GameObject* dailyPanel = nullptr;  // the calendar by its scene name; the rules go by the view
    void checkDaily() { offers_.checkDaily(); }
    void earnDailyPanel(GameObject* t) { offers_.earnDailyPanel(t); }

    // Hint: a watched video shows the next segments of a complete stroke (hint_guide.h) until the
    // stroke has followed or left them. No hint during the tutorial.
    void watchVideoHint() { hint_.watchVideo(); }
    bool hintOffered() const { return hint_.offered(); }
    const HintGuide& hintGuide() const { return hint_.guide(); }

    // Damage bonus offer.
    // The offer panel's video button: a watched video adds the offered bonus to this attempt's hero.
    void watchVideoRewardDamage() { offers_.watchVideoRewardDamage(); }

    // Gift progress (the offer's parts are in `views.rewards.gift`, the meters in the result views).
    void setProcessGift() { offers_.setProcessGift(); }
    std::pair<int, std::string> randomGift() { return GiftMeter::randomGift(); }
    void watchVideoProcessGiftAccumulationWin(GameObject* t) { offers_.watchMeterVideo(t, true); }
    void watchVideoProcessGiftAccumulationLost(GameObject* t) { offers_.watchMeterVideo(t, false); }
    void watchVideoEarnProcessGift() { offers_.watchVideoEarnProcessGift(); }
    void lostRewardProcessGift() { offers_.lostRewardProcessGift(); }

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    // Answers the notices of the layers below (the shop's daily check) and the interface's new layout.
    void listenToNotices();

    // Flow helpers.
    bool developerShortcut();
    void followHurry();
    Routine delayPlay();
    void saveNextLevel();
    void showMenuAgain();
    void leaveUnplayableLevel();
    Routine openingRoutine();
    std::optional<MapData> loadLevelMap();
    // What each collaborator is handed: this component for its routines, the screens, the effect pools.
    MatchRoom room() { return {*this, views, textEffectPool, effectPool}; }

    RoutineHandle playRoutine_{};
    RoutineHandle boardRoutine_{};
    MatchState match_;
    MatchAnalytics analytics_;
    DuelHurry hurry_;
    RewardOffers offers_{
        room(), [] { return instance ? &instance->offers_ : nullptr; },
        [this](int bonus, const std::string& headline) { stage_.boostHero(bonus, headline); }};
    ResultFlow results_{room(), offers_, hurry_, [] { return instance ? &instance->results_ : nullptr; }};
    DuelStage stage_{room(), match_, stickPos, mainCam};
    BoardInput input_{room(),
                      {PointDotPanel, circleImage, circleImageNoColor, lineGrayObject, lineGreenObject},
                      stage_,
                      [this] { movePointToCharacter(); }};
    DuelDirector director_{room(),
                           {PointDotPanel, effectPowerAccumulation, bowEffectPool, ArrowEffectPool, arrowPos},
                           stage_,
                           match_,
                           input_.board(),
                           input_.stroke(),
                           offers_.damageOffer(),
                           hurry_,
                           [this](bool heroWins) { heroWins ? win() : lostPanelOpen(); }};
    MatchHint hint_{room(),          match_,          input_.board(),
                    input_.stroke(), lineGreenObject, [] { return instance ? &instance->hint_ : nullptr; }};
};

}  // namespace dd
