#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "duel/board_model.h"
#include "duel/duel_stage.h"
#include "duel/match_room.h"
#include "levels/stroke.h"
#include "platform/resources/sprite.h"

namespace dd {

// The board's art, as the scene sets it on the match controller.
struct BoardArt {
    GameObject* const& board;      // the dots' panel
    const SpriteRef& cellLit;      // cell background under a dot
    const SpriteRef& cellEmpty;    // cell background of an empty cell
    const std::string& guideLine;  // template names of the guide and the stroke line
    const std::string& strokeLine;
};

// The board and the stroke input: the lit dots and guide lines of the current map, and the stroke read
// from the pointer (its rules live in levels/stroke). A stroke that ends goes to `strokeEnded`.
class BoardInput {
public:
    // Pick radii in world units, both strict.
    static constexpr float startPickRadius = 0.6f;
    static constexpr float movePickRadius = 0.65f;
    static constexpr int collectVibrationMs = 40;

    BoardInput(const MatchRoom& room, const BoardArt& art, const DuelStage& stage,
               std::function<void()> strokeEnded);

    BoardModel& board() { return board_; }
    const BoardModel& board() const { return board_; }
    const Stroke& stroke() const { return stroke_; }

    // Building: the colour variant and the game screen's controls; the dots; the guide lines; and the
    // board emptied (the stroke with it).
    void prepareBoard();
    void lightDots();
    void drawGuideLines();
    void clear();

    GameObject* getTransformPoint(int x, int y) const;  // nullptr outside the grid
    Vec2 getPosPoint(int x, int y) const;
    GameObject* drawLineTwoPoint(Vec2 point_A, Vec2 point_B, const std::string& lineObject,
                                 GameObject* parentLineObject, bool isGrayLine);
    void drawLineTwoPoint(Vec2 point_A, Vec2 point_B, GameObject* lineObject, bool isGrayLine);
    GameObject* blueDotCell(int id) const;
    GameObject* blackDotCell(std::size_t index) const;
    std::vector<GameObject*> blueDotCells() const;
    std::vector<GameObject*> blackDotCells() const;

    // The stroke, read each frame while the board accepts one.
    void checkMove();
    // A stroke is being drawn: the pointer is held after a valid start, and the cell of the stroke's
    // current end is set. One is never without the other.
    bool isHold() const { return posPointChoose_ != nullptr; }
    GameObject* posPointChoose() const { return posPointChoose_; }
    // The blue dot a stroke must start on now (the tutorial's), or 0 when any will do.
    int strokeStartDot() const;
    // While strokes must start on one dot, its mark shows by it until a stroke starts there.
    void showStartMark(bool shown);

private:
    void pressPoint();
    void holdPoint();
    void releasePoint();
    bool pressAllowed() const;
    std::optional<Vec2> pointerWorld() const;
    // The cell of a stroke's blue dot; a map whose ids do not follow its list order is logged.
    GameObject* strokeCell(int id) const;
    const CellView* dotCellView(CollectedDot dot) const;
    void lightCollected(StrokeStep step);
    void lightDotCell(const CellView& cell, bool blue, const SpriteRef& lit);
    GameObject* dragLine() const;

    MatchRoom room_;
    BoardArt art_;
    const DuelStage& stage_;
    std::function<void()> strokeEnded_;
    BoardModel board_;
    Stroke stroke_;
    GameObject* posPointChoose_ = nullptr;
};

}  // namespace dd
