#pragma once

#include <array>

#include "config/static_var.h"
#include "platform/core/object_id.h"

// The parts of the outfit panel, the menu's shop button and the menu figure the shop fills and switches,
// as the scene builds them. Ids, not pointers: `World::get` gives nullptr once a part is gone.
namespace dd {

// An outfit's cell: the owned view with the head, the worn mark, the lock cover and the roll highlight.
struct OutfitCellView {
    ObjectId cell;  // the button that chooses the outfit
    ObjectId owned;
    ObjectId head;  // Image
    ObjectId worn;
    ObjectId lock;
    ObjectId highlight;
};

struct ShopView {
    ObjectId close;
    ObjectId preview;                                            // the panel's figure, a CharacterLobby
    std::array<OutfitCellView, StaticVar::SkinId.size()> cells;  // in SkinId order
    ObjectId buttons;                                            // the roll and the video, shown together
    ObjectId roll;
    ObjectId rollPrice;  // Text
    ObjectId video;
    ObjectId videoAmount;  // Text
    ObjectId talent;       // Text, the worn outfit's talent
    ObjectId badge;        // on the menu's shop button: a roll is affordable
    ObjectId menuFigure;   // the menu's CharacterLobby, dressed like the preview
};

}  // namespace dd
