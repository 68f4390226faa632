#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/pointer_hand.h"
#include "platform/core/object_id.h"
#include "platform/core/random.h"

namespace dd {

class GameObject;
class GameplayController;
class ShopController;
class World;

struct AutoplayOptions {
    int matches = 1;
    double loseRate = 0;        // share of matches (after the tutorial) lost on purpose
    bool acceptVideos = true;   // press the rewarded-video buttons and watch to the end
    bool skipShopHint = false;  // press Play where the tutorial points at the shop
    bool rollWhenAffordable =
        false;  // after the tutorial, roll an outfit whenever the shop's badge says one is affordable
    bool hurry = false;      // tap as each stroke is lifted, so the duel plays out at the hurried pace
    std::uint64_t seed = 1;  // of the player's own choices, apart from the game's random source
};

// Plays the game as a person would, from the loading screen on, through the real scene and pointer
// input only: it looks at what the screen shows, waits a moment as a player reads, and taps or draws.
// It follows the tutorial's hints, draws each board along a complete stroke from the game's own rule
// book, and goes on after each result. Prints one JSON line a match and a closing summary.
class Autoplay {
public:
    Autoplay(World& world, AutoplayOptions options, std::ostream& out);

    // Before each frame: the next gesture when the hand is free and the screen has settled.
    void feed(long frame);
    bool finished() const { return finished_; }
    // 0 when every match ended, no error was logged and every level meant to be won was won.
    int exitCode() const;

private:
    // What the player would press next, and whether the screen says to wait.
    struct Aim {
        ObjectId target;
        bool drawStroke = false;
        bool wait = false;  // a popup is on show with nothing to press yet
    };
    std::optional<Aim> look();
    std::optional<Aim> lookAtPopups(GameplayController& gc);
    std::optional<Aim> lookAtShop(ShopController& shop);
    std::optional<Aim> lookAtResult(GameplayController& gc);
    std::optional<Aim> lookAtMenu(GameplayController& gc);
    Aim pressOrWait(ObjectId button) const;
    std::optional<ObjectId> videoOnce(ObjectId button);
    bool wantsRoll() const;
    bool wantsHurry() const;
    bool pressable(ObjectId id) const;
    void act(const Aim& aim);
    void drawStroke(GameplayController& gc);
    void recordMatch(GameplayController& gc);
    void fail(const std::string& why);
    void finish();

    World& world_;
    AutoplayOptions options_;
    std::ostream& out_;
    Random choices_;
    PointerHand hand_;

    long frame_ = 0;
    std::optional<ObjectId> pending_;  // what the player is looking at before pressing it
    long pendingSince_ = 0;
    long lastProgress_ = 0;              // frame of the last match finished or board started
    std::vector<ObjectId> videosTried_;  // on the result or offer now shown
    bool strokeDrawn_ = false;           // on the current board
    bool meantToWin_ = true;
    bool rolledThisVisit_ = false;  // in the shop now open
    long settledAfterLast_ = 0;     // frames since the last match's result was left

    int played_ = 0;
    int wins_ = 0;
    int unwinnable_ = 0;
    std::size_t errorsAtStart_ = 0;
    std::string failure_;
    bool finished_ = false;
};

}  // namespace dd
