#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "levels/map_data.h"
#include "levels/stroke.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/resources/sprite.h"

namespace dd {

class Animator;
class Camera;
class CharacterController;
class Image;
class Text;

// One lost duel: the level index and both strengths at its end.
struct PlayRecord {
    int level = 0;
    int enemyHP = 0;
    int playerHP = 0;
    bool operator==(const PlayRecord&) const = default;
};

// The match controller: builds a level's board, reads the stroke and enforces the drawing rules, and
// hands the collected dots to the duel. One per game scene; a second one destroys its object.
// Split over one source file per concern (life and map loading, board, stroke, effects, match flow,
// analytics).
class GameplayController : public Component {
public:
    static inline GameplayController* instance = nullptr;
    // Keyboard shortcuts for testing a level quickly (W win, R reload, M/I rebuild, B menu, N play,
    // D drops the duellists); off unless the game was started with --dev.
    static inline bool developerShortcuts = false;

    // Pick radii in world units, both strict.
    static constexpr float startPickRadius = 0.6f;
    static constexpr float movePickRadius = 0.65f;
    static constexpr int collectVibrationMs = 40;

    // Scene: board and characters.
    // Children: 0 guide lines, 1 stroke lines, 2 drag-line holder (its child 0 is the drag line),
    // 3 grid (row y is child rowCount - y, cell x is that row's child x - 1).
    GameObject* PointDotPanel = nullptr;
    SpriteRef circleImage;         // cell background under a dot
    SpriteRef circleImageNoColor;  // cell background of an empty cell
    std::string lineGrayObject;    // template names of the guide and the stroke line
    std::string lineGreenObject;
    // Child 0 the player's anchor, child 1 the enemy's; an anchor's child 0 is its status group
    // (status box -> child 0 HP bar, child 1 level label), its child 1 the character.
    GameObject* stickPos = nullptr;
    Text* levelInGame = nullptr;
    GameObject* processGiftPanel = nullptr;
    GameObject* rewardDamagePanel = nullptr;  // child 0 -> child 0 is the offer text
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

    // Flow state.
    int countTimePlayInOneSession = 0;  // matches finished since the scene loaded
    std::pair<int, std::string> processGiftId{-1, ""};

    // Board state.
    int levelCurrent = 0;
    std::optional<MapData> mapDataLevelCurrent;
    std::vector<GameObject*> BlueDotListTransform;   // entry id - 1 is blue dot id's cell
    std::vector<GameObject*> BlackDotListTransform;  // in map order
    int colorIndex = 0;
    bool isCreateMap = false;  // the board accepts a stroke
    bool isWin = false;
    bool isLost = false;
    std::vector<PlayRecord> listHistoryPlay;  // defeats since the last win
    int damageBonusReward = 0;

    // Each side's strength and outfit for this attempt as the board sets them up; the characters'
    // own HP and skinId follow them.
    int playerHP = 0;
    int enemyHP = 0;
    std::string playerSkinId;
    std::string enemySkinId;
    CharacterController* playerCharacter = nullptr;
    CharacterController* enemyCharacter = nullptr;

    // Stroke state.
    bool isHold = false;
    GameObject* posPointChoose = nullptr;  // cell of the stroke's current end
    // The stroke on the board: its path, the dots collected (in shot order), whether it is complete.
    const Stroke& stroke() const { return stroke_; }

    // Map loading: the map of catalogue entry id_LevelMap for level index level_Int, from the
    // resource store; none when the catalogue or the map file fails.
    std::optional<MapData> loadMapData(int level_Int, int id_LevelMap) const;

    // Tutorial gate: marks step i done when it is the tutorial's current step.
    void setTutorialIsCheckFirstTime(int i);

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
    bool inLevel() const { return inLevel_; }

    // Result panels and their payouts.
    Routine winRoutine();
    Routine lostRoutine();
    void watchVideoX3Win(GameObject* t);
    void watchVideoX3Lost(GameObject* t);
    // The count-up's number at step i of steps: amount * i / steps, halves to even.
    static int countUpValue(int amount, int i, int steps);
    // The gift meter is full at this many points.
    static constexpr int giftMeterFull = 100;
    // The stored gift meter, read within 0..giftMeterFull: a damaged save must neither show a
    // negative percent nor overflow when points are added (logged when it is outside).
    static int storedGiftMeter();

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
    GameObject* getTransformPoint(int x, int y) const;  // nullptr outside the grid
    Vec2 getPosPoint(int x, int y) const;
    // Instantiates the line template under `parentLineObject` from A to B.
    GameObject* drawLineTwoPoint(Vec2 point_A, Vec2 point_B, const std::string& lineObject,
                                 GameObject* parentLineObject, bool isGrayLine);
    // Reuses `lineObject` itself (the drag line) from A to B.
    void drawLineTwoPoint(Vec2 point_A, Vec2 point_B, GameObject* lineObject, bool isGrayLine);

    // Stroke.
    void checkMove();
    void movePointToCharacter();

    // Shots: the collected dots fly to the hero, then both sides shoot.
    Routine delayMovePointToCharacter();
    void startMoveDotToCharacter();
    void endMoveDotToCharacter(GameObject* g);
    Routine setEffectHP(Image* image, float startValue, float endValue, float time);
    bool duelRunning() const;

    // Floating texts and named effects from the pools.
    void setEffectText(GameObject* textPool, std::string_view nameEffect, const std::string& content,
                       Vec3 pos);
    void setEffect(std::string_view idName, Vec3 pos);

    // Daily reward.
    // Child 0 the close button; child 1 -> child 1 the seven day cells (a cell: 0 claimable mark,
    // 1 reward art, 2 claimed mark, 3 not-yet mark).
    GameObject* dailyPanel = nullptr;
    void checkDaily();
    void setDailyPanel(int countEarn);
    void earnDailyPanel(GameObject* t);
    void setDailyPanelClaim(int countEarn);
    // Runs `then` after `wait` game seconds unless this controller goes first.
    Routine delayDaily(float wait, std::function<void()> then);

    // Damage bonus offer.
    // The offer panel's video button: a watched video adds damageBonusReward to this attempt's hero.
    void watchVideoRewardDamage();

    // Gift progress.
    // processGiftPanel: child 1 -> 0 the closed view, 1 -> 1 the reveal view (its 0 -> 0 the head
    // image), 2 -> 1 and 2 -> 2 the claim and decline buttons. The result panels' meter block is
    // body (child 0) -> child 2 -> child 0: 0 the meter image, 1 its percent text.
    void setProcessGift();
    std::pair<int, std::string> randomGift();
    std::string randomGift(const std::vector<std::pair<std::string, int>>& list);
    void watchVideoProcessGiftAccumulationWin(GameObject* t);
    void watchVideoProcessGiftAccumulationLost(GameObject* t);
    void watchVideoEarnProcessGift();
    void lostRewardProcessGift();

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    // Flow helpers.
    bool developerShortcut();
    Routine delayPlay();
    void saveNextLevel();
    void showMenuAgain();
    bool inLevel_ = false;
    RoutineHandle playRoutine_{};
    RoutineHandle boardRoutine_{};
    RoutineHandle duelRoutine_{};

    // Payout helpers.
    bool offerVideos(GameObject* panel);
    void watchVideoX3(GameObject* t, bool win);

    // Shot helpers.
    Image* hpBar(int side) const;
    GameObject* shootArrow(CharacterController* shooter, CharacterController* target, Vec3 aimOffset);
    CharacterController* createCharacter(int side, bool isEnemy, int hp, const std::string& skin);

    // Board helpers.
    GameObject* dragLine() const;
    GameObject* statusGroup(int side) const;
    void showSide(int side, int hp);
    void setLevelLabel(int side, int hp);
    GameObject* levelLabel(int side) const;
    void lightDotCell(GameObject* cell, int visual, const SpriteRef& lit);

    // Stroke phases.
    void pressPoint();
    void holdPoint();
    void releasePoint();
    bool pressAllowed() const;
    std::optional<Vec2> pointerWorld() const;
    GameObject* cellOf(CollectedDot dot) const;
    GameObject* blueDotCell(int id) const;
    void lightCollected(StrokeStep step);
    Stroke stroke_;
};

}  // namespace dd
