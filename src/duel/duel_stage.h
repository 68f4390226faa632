#pragma once

#include <optional>
#include <string>

#include "duel/match_room.h"
#include "duel/match_state.h"
#include "duel/stage_framing.h"
#include "levels/map_data.h"

namespace dd {

class Camera;
class CharacterController;
class Image;
struct TweenOptions;

// The duellists' stage: the camera over the board and in the duel, the stand with both anchors, the
// figures on them and the status above each (bar, "Lv." label, the box texts rise from).
class DuelStage {
public:
    // The camera's size over the board, as the interface service fits it to the screen.
    static constexpr float kBoardCameraSize = 0.6f;
    static std::string levelText(int hp) { return "Lv." + std::to_string(hp); }

    DuelStage(const MatchRoom& room, MatchState& match, GameObject* const& stickPos, Camera* const& mainCam);

    Camera* camera() const;
    // The board's view: the camera in the middle of the world at the size the screen's shape gives.
    void fitBoardCamera();
    void bringOnStage(Vec3 standAt, float duration, const TweenOptions& motion);
    // On stage, the camera at once where the duel's framing puts it for the window's current shape.
    void reframe();
    void standOverBoard();

    // A side's figure (kHeroSide, kEnemySide); none before a board is built or once it is gone.
    CharacterController* character(int side) const;
    bool duellistsStand() const;
    ObjectId createCharacter(int side, bool isEnemy, int hp, const std::string& skin);
    // The hero in the chosen outfit, the enemy in a random enemy outfit, each at its strength for `map`.
    void placeDuellists(const MapData& map);
    void removeFigures();

    Image* hpBar(int side) const;
    GameObject* statusGroup(int side) const;
    GameObject* levelLabel(int side) const;
    void showSide(int side, int hp);
    void setLevelLabel(int side, int hp);
    // The middle of a side's status box's top edge, where texts about that side rise from; and where
    // a headline about the hero's strength rises from.
    std::optional<Vec3> overStatus(int side) const;
    std::optional<Vec3> headlineSpot() const;

    // Raises the hero's strength for this attempt; its figure and its label follow.
    void addHeroStrength(int amount);
    // The same by a bonus, with its headline over the stand and its "+N" over the hero.
    void boostHero(int bonus, const std::string& headline);
    // The chosen outfit's talent rate gives a chance of its bonus strength; level index 1 always shows it.
    Routine talentRoutine(int level);

private:
    CameraView stageView(Vec3 standAt) const;
    const SideStatusView* sideView(int side) const;
    std::optional<StageBox> statusBox(int side) const;

    MatchRoom room_;
    MatchState& match_;
    std::optional<Vec3> standAt_;  // while the duel's camera frames the stage
    GameObject* const& stickPos_;
    Camera* const& mainCam_;
};

}  // namespace dd
