#pragma once

#include <array>
#include <vector>

#include "duel/stage_framing.h"
#include "levels/map_data.h"
#include "levels/stroke.h"
#include "platform/core/object_id.h"
#include "rewards/reward_views.h"

// The parts of the match controller's screens, as the scene builds them. Ids, not pointers:
// `World::get` gives nullptr once a part is gone.
namespace dd {

// The menu: its backdrop with the figure the shop dresses on it, Play, and the top bar the shop's
// button joins.
struct MenuView {
    ObjectId panel;
    ObjectId stand;   // slides aside to uncover the board
    ObjectId figure;  // a CharacterLobby, on the stand
    ObjectId play;
    ObjectId topBar;
};

// One duellist's place on the stand: its anchor (the character is created under it) and the status
// shown above it while a level is on.
struct SideStatusView {
    ObjectId anchor;
    ObjectId group;
    ObjectId box;    // behind the bar and the label
    ObjectId hpBar;  // Image, filled 0..1
    ObjectId level;  // Text, "Lv." and the HP
};

struct StatusBarView {
    std::array<SideStatusView, 2> sides;  // 0 the player (left), 1 the enemy
};

// The duellists' stage. Over the board the stand sits high; once the board folds away it comes down
// to the middle of the world, the duellists step closer and the camera frames `frame`: both of them
// with their labels and the texts over them, the ground they stand on and the walls either side that
// keep a fallen figure in view.
struct StageView {
    ObjectId ground;              // its top is the stand's height, where the duellists' feet are
    Vec3 boardStand;              // the stand's place over the board
    float boardAnchorX = 0;       // each anchor's distance from the middle over the board
    float duelAnchorX = 0;        // and in the duel
    float boardStatusHeight = 0;  // the status over an anchor, over the board
    float boardStatusInward = 0;  // and how far it leans towards the middle there
    float duelStatusHeight = 0;   // and in the duel
    StageBox frame;               // around the stand's origin
    ScreenInsets insets;          // of the interface over the duel
};

// A dot visual of a cell: the dot at rest and the lit dot that marks it collected.
struct DotView {
    ObjectId visual;
    ObjectId rest;
    ObjectId lit;
};

struct CellView {
    ObjectId cell;  // its Image is the cell's background
    ObjectId marker;
    DotView black;
    DotView blue;
};

struct BoardView {
    ObjectId panel;
    ObjectId guideLines;
    ObjectId strokeLines;
    ObjectId dragLineHolder;
    ObjectId dragLine;
    ObjectId grid;
    ObjectId startMark;           // over the grid: a ring round the dot a stroke must start on
    ObjectId startLabel;          // its child, on a side of the dot that is clear
    float startLabelGap = 0;      // from the dot to the label's middle above or below it, in canvas units
    int size = 0;                 // cells per row and per column
    std::vector<CellView> cells;  // row by row from the bottom, each from the left

    // Where board coordinates (from 1 at the left and at the bottom) are in `cells`; -1 outside the grid.
    int indexOf(int x, int y) const {
        return x < 1 || y < 1 || x > size || y > size ? -1 : (y - 1) * size + (x - 1);
    }
    // The cell at board coordinates; nullptr outside the grid.
    const CellView* cell(int x, int y) const {
        const int index = indexOf(x, y);
        return index >= 0 && index < static_cast<int>(cells.size()) ? &cells[static_cast<std::size_t>(index)]
                                                                    : nullptr;
    }
    // The cell of a collected dot of `map`; nullptr for a dot not on the map or outside the grid.
    const CellView* cellOf(const MapData& map, CollectedDot dot) const;
};

// A result panel (win or lost): the body with the payout texts, the gift meter with its two video
// buttons, and the button that goes on.
struct ResultPanelView {
    ObjectId panel;
    ObjectId body;
    ObjectId levelNumber;  // Text
    ObjectId multiplier;   // Text
    ObjectId coins;        // Text
    ObjectId bonus;        // Text
    ObjectId total;        // Text
    ObjectId meter;
    ObjectId meterFill;     // Image, filled 0..1
    ObjectId meterPercent;  // Text
    ObjectId giftVideo;
    ObjectId tripleVideo;
    ObjectId onward;  // Continue on the win panel, Retry on the lost one
};

struct PauseView {
    ObjectId button;  // on the in-game panel
    ObjectId panel;
    ObjectId card;
    ObjectId resume;
    ObjectId home;
};

// The hint button beside the board and the highlight it buys: the segments to draw, a mark on the dot
// they start from and a runner that travels along them.
struct HintView {
    ObjectId button;
    ObjectId highlight;  // holds the three below
    ObjectId line;       // the first segment's; the hint makes more like it as it needs them
    ObjectId start;
    ObjectId runner;
};

struct MatchViews {
    MenuView menu;
    StatusBarView status;
    StageView stage;
    BoardView board;
    ResultPanelView win;
    ResultPanelView lost;
    PauseView pause;
    HintView hint;
    RewardViews rewards;

    const ResultPanelView& result(bool win) const { return win ? this->win : lost; }
};

}  // namespace dd
