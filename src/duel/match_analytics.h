#pragma once

#include <functional>
#include <string_view>

namespace dd {

class SaveGame;

// The match's analytics milestones: app openings, matches played in one session, results by level
// band and per level. Events go to `send` (the analytics service in the game).
class MatchAnalytics {
public:
    using Sender = std::function<void(std::string_view event)>;
    explicit MatchAnalytics(Sender send = {});

    // Counts one more opening in the save and sends its milestone.
    void appOpened(SaveGame& save);
    // One more match finished since the scene loaded.
    void matchFinished();
    // A finished match at level number `level` (index + 1): the result and its band.
    void result(bool won, int level);
    void levelWon(int level);
    void levelLost(int level);

private:
    void send(std::string_view event) const;
    Sender send_;
    int matchesThisSession_ = 0;
};

}  // namespace dd
