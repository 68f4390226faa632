#include "app/pointer_hand.h"

#include "platform/core/input.h"

namespace dd {

void PointerHand::tap(Vec2 at) {
    events_.push_back({Event::Kind::Down, at});
    events_.push_back({Event::Kind::Up, at});
}

// One frame on each dot: a stroke jumps from dot to dot, so no other dot comes within reach on the
// way, and the frame after each move lets the board take it.
void PointerHand::drag(const std::vector<Vec2>& points) {
    if (points.empty()) return;
    events_.push_back({Event::Kind::Down, points.front()});
    for (std::size_t i = 1; i < points.size(); ++i) events_.push_back({Event::Kind::Move, points[i]});
    events_.push_back({Event::Kind::Up, points.back()});
}

void PointerHand::feed(Input& input) {
    if (events_.empty()) return;
    const Event e = events_.front();
    events_.pop_front();
    switch (e.kind) {
        case Event::Kind::Down:
            input.queuePointerDown(e.at);
            break;
        case Event::Kind::Move:
            input.queuePointerMove(e.at);
            break;
        case Event::Kind::Up:
            input.queuePointerUp(e.at);
            break;
    }
}

}  // namespace dd
