/*
 * Sets up a match room in an otherwise bare world, so that a collaborator of the match can be
 * tested without loading the game scene. The member initialisers create the world, the save, the
 * views and the room, in that order; the constructor then adds the remaining services, sets the
 * clock and runs one frame. Tests reach the panels by the ids in the views, and the helpers at the
 * end build just enough objects for those ids to resolve.
 */
#pragma once

#include <gtest/gtest.h>

#include "config/level_carrier.h"
#include "config/mode.h"
#include "config/save_game.h"
#include "duel/match_room.h"
#include "duel/match_views.h"
#include "platform/core/component.h"
#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "platform/resources/settings.h"
#include "platform/ui/ui.h"
#include "services/adnetone.h"
#include "services/adnetonevideo.h"
#include "services/adnettwo.h"
#include "services/ads_controller.h"
#include "services/analytics_logger.h"
#include "services/real_time.h"
#include "shop/shop_controller.h"
#include "support/fake_sdks.h"
#include "support/saved_keys.h"
#include "support/time_page.h"
#include "support/view_parts.h"

namespace dd::test {

// The component a match's routines run on, standing in for the match controller.
struct MatchHost : Component {};

// A match room without the game scene: the services a collaborator calls (save, ads on scriptable
// networks, analytics, the outfit shop, the web clock already read) and bare result and reward panels
// holding only the parts the views name. No menu, no board, no effect pools.
struct MatchRoomAlone : ::testing::Test, FakeSdks, SavedKeys, ViewParts<MatchRoomAlone> {
    // Members are initialised in the order they are declared, and each one here needs those above
    // it: build() creates objects in w, and the room takes the views and both pool pointers.
    // Moving one up would use something not yet constructed.
    headless::TestWorld tw;
    World& w = tw.world();
    GameObject& services = w.createObject("Services");
    SaveGame& save = services.addComponent<SaveGame>();
    MatchViews views = build();
    GameObject* textPool = nullptr;
    GameObject* effectPool = nullptr;
    MatchRoom room{w.createObject("Match").addComponent<MatchHost>(), views, textPool, effectPool};

    MatchRoomAlone() {
        Settings::of(w).set("timePage", "");  // the clock is set by hand below, never fetched
        services.addComponent<Mode>();
        services.addComponent<AnalyticsLogger>();
        services.addComponent<AdsController>();
        services.addComponent<adnetone>();
        services.addComponent<adnetonevideo>();
        services.addComponent<adnettwo>();
        services.addComponent<ShopController>();
        services.addComponent<LevelCarrier>();
        services.addComponent<RealTime>();
        // Must follow the adding of RealTime, since setDate writes through its instance.
        setDate(kJune17At8Utc, "17:06:2021");
        tw.step();
    }

    // The seconds and the text are stored as given and neither is worked out from the other, so a
    // caller has to pass the same day in both. The text runs day:month:year.
    void setDate(long long seconds, const char* date) {
        RealTime::instance->secondsOnline = seconds;
        RealTime::instance->dateOnline = date;
    }
    // False for an id with no object behind it. It reads the object's own flag, so a part can
    // count as shown while its panel is inactive.
    bool shown(ObjectId id) const { return part(id) && part(id)->activeSelf(); }

private:
    ObjectId object(GameObject& parent, const char* name, bool active = true) {
        GameObject& o = w.createObject(name, &parent);
        o.setActive(active);
        return o.id();
    }
    // Makes an active child carrying one component and returns the id of the object, not of the
    // component.
    template <class C>
    ObjectId with(GameObject& parent, const char* name) {
        GameObject& o = w.createObject(name, &parent);
        o.addComponent<C>();
        return o.id();
    }
    ResultPanelView resultPanel(const char* name) {
        GameObject& panel = w.createObject(name);
        panel.setActive(false);
        ResultPanelView v;
        v.panel = panel.id();
        v.levelNumber = with<Text>(panel, "Level");
        v.multiplier = with<Text>(panel, "Multiplier");
        v.coins = with<Text>(panel, "Coins");
        v.bonus = with<Text>(panel, "Bonus");
        v.total = with<Text>(panel, "Total");
        v.meterFill = with<Image>(panel, "MeterFill");
        v.meterPercent = with<Text>(panel, "MeterPercent");
        // Both videos and the way onward start off, so a test that finds them on knows the code
        // under test showed them.
        v.giftVideo = object(panel, "GiftVideo", false);
        v.tripleVideo = object(panel, "TripleVideo", false);
        v.onward = object(panel, "Onward", false);
        return v;
    }
    // Runs as the initialiser of views, before the constructor's body, so the services added there
    // do not exist yet.
    MatchViews build() {
        MatchViews v;
        v.win = resultPanel("WinPanel");
        v.lost = resultPanel("LostPanel");

        GameObject& calendar = w.createObject("Daily");
        calendar.setActive(false);
        CalendarView& c = v.rewards.calendar;
        c.panel = calendar.id();
        c.close = object(calendar, "Close");
        c.note = with<Text>(calendar, "Note");
        for (DayView& day : c.days) {
            // The cells all share one name and can be told apart only by the ids in the view. None
            // of the three marks is on until the calendar code chooses one.
            GameObject& cell = w.createObject("Day", &calendar);
            day.cell = cell.id();
            day.claimable = object(cell, "Claimable", false);
            day.claimed = object(cell, "Claimed", false);
            day.notYet = object(cell, "NotYet", false);
        }

        GameObject& gift = w.createObject("Gift");
        gift.setActive(false);
        GiftOfferView& g = v.rewards.gift;
        g.panel = gift.id();
        // The box and its closed picture are on and the rest that can be switched is off: a gift
        // not yet opened.
        g.gift = object(gift, "Box");
        g.closed = object(gift, "Closed");
        g.reveal = object(gift, "Reveal", false);
        g.head = with<Image>(gift, "Head");
        g.claim = object(gift, "Claim", false);
        g.decline = object(gift, "Decline", false);
        return v;
    }
};

}  // namespace dd::test
