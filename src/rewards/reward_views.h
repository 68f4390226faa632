#pragma once

#include <array>

#include "platform/core/object_id.h"

// The parts of the reward panels the match controller fills and switches, as the scene builds them.
// Ids, not pointers: `World::get` gives nullptr once a part is gone.
namespace dd {

// A calendar day: the claimable mark, the reward art (never touched), the claimed and not-yet marks.
struct DayView {
    ObjectId cell;  // the button that claims the day
    ObjectId claimable;
    ObjectId reward;
    ObjectId claimed;
    ObjectId notYet;
};

struct CalendarView {
    static constexpr int kDays = 7;
    ObjectId panel;
    ObjectId close;
    ObjectId card;
    ObjectId note;  // Text under the days
    std::array<DayView, kDays> days;
};

// The gift offer: the closed gift, then the reveal with the drawn outfit's head, and its two buttons.
struct GiftOfferView {
    ObjectId panel;
    ObjectId card;
    ObjectId gift;  // holds both looks; the reward burst plays at its place
    ObjectId closed;
    ObjectId reveal;
    ObjectId head;  // Image
    ObjectId claim;
    ObjectId decline;
};

struct DamageOfferView {
    ObjectId panel;
    ObjectId card;
    ObjectId text;  // Text
    ObjectId video;
    ObjectId close;
};

struct RewardViews {
    CalendarView calendar;
    GiftOfferView gift;
    DamageOfferView damage;
};

}  // namespace dd
