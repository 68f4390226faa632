#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "duel/board_model.h"
#include "duel/hint_guide.h"
#include "duel/match_room.h"
#include "duel/match_state.h"
#include "levels/stroke.h"
#include "levels/stroke_hint.h"

namespace dd {

// The hint: a watched video shows the next segments of a complete stroke (hint_guide.h) until the
// stroke has followed them or left them. No hint during the tutorial. It reads the match, the board and the
// stroke it is given; the video's hint goes to the hint current when the video ends (`current`), since the
// scene may have been reloaded meanwhile.
class MatchHint {
public:
    using Current = std::function<MatchHint*()>;
    // `strokeLine` names the stroke line's template, the highlight's further segments are made from.
    MatchHint(const MatchRoom& room, const MatchState& match, const BoardModel& board, const Stroke& stroke,
              const std::string& strokeLine, Current current);

    // Called once the board has loaded its map: the hinter of that map, or none when loading failed.
    void boardLoaded();
    bool offered() const;
    void watchVideo();
    // Each frame: the highlight shows the hinted segments still ahead of the stroke while it leads
    // it, and the button shows while a hint may be bought and none is on show.
    void follow();
    const HintGuide& guide() const { return guide_; }

private:
    void show();
    void draw(std::vector<int> dots);
    GameObject* line(std::size_t i);
    Vec2 dotPosition(int id) const;

    MatchRoom room_;
    const MatchState& match_;
    const BoardModel& board_;
    const Stroke& stroke_;
    const std::string& strokeLine_;
    Current current_;
    std::optional<StrokeHinter> hinter_;  // the loaded board's
    HintGuide guide_;
    std::vector<int> drawn_;       // the dots the highlight runs through now
    std::vector<ObjectId> lines_;  // one a segment, the scene's line first
};

}  // namespace dd
