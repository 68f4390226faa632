#pragma once

#include <deque>
#include <vector>

#include "platform/core/math.h"

namespace dd {

class Input;

// A finger on the screen: gestures queued as one pointer event a frame, in pointer pixels
// (origin at the bottom-left corner).
class PointerHand {
public:
    // Press and release on one point.
    void tap(Vec2 at);
    // Press on the first point, rest a frame on each of the others, lift on the last.
    void drag(const std::vector<Vec2>& points);

    // Queues this frame's event, if any, into the world's input.
    void feed(Input& input);
    bool busy() const { return !events_.empty(); }

private:
    struct Event {
        enum class Kind { Down, Move, Up } kind;
        Vec2 at;
    };
    std::deque<Event> events_;
};

}  // namespace dd
