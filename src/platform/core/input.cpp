/*
 * Turns queued backend events into the input state of one frame. The queue functions only append,
 * and sample() replays them in arrival order, rebuilds the per-frame flags and empties the queue.
 * A second sample() in the same frame would therefore wipe its presses and releases.
 */
#include "platform/core/input.h"

#include <algorithm>

namespace dd {

bool Input::keyReleased(Key key) const {
    return std::find(released_.begin(), released_.end(), key) != released_.end();
}

void Input::queuePointerDown(Vec2 position) {
    queue_.push_back({Event::Down, position});
}
void Input::queuePointerMove(Vec2 position) {
    queue_.push_back({Event::Move, position});
}
void Input::queuePointerUp(Vec2 position) {
    queue_.push_back({Event::Up, position});
}
void Input::queueKeyRelease(Key key) {
    queue_.push_back({Event::KeyUp, {}, key});
}

void Input::setScreenSize(int width, int height) {
    // At least 1, so a real size is never mistaken for the 0 that means not sampled yet.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void Input::sample() {
    // The size the first frame finds is the one the game starts at, not a change.
    resized_ = sampledWidth_ > 0 && (width_ != sampledWidth_ || height_ != sampledHeight_);
    sampledWidth_ = width_;
    sampledHeight_ = height_;
    // held_ is not reset here: it carries over between frames until an Up arrives.
    down_ = up_ = false;
    released_.clear();
    for (const Event& e : queue_) {
        switch (e.kind) {
            case Event::Down:
                // Down then Up in one batch leaves down_ and up_ true and held_ false, so a quick
                // tap still shows.
                down_ = held_ = true;
                position_ = e.position;
                break;
            case Event::Move:
                position_ = e.position;
                break;
            case Event::Up:
                up_ = true;
                held_ = false;
                position_ = e.position;
                break;
            case Event::KeyUp:
                released_.push_back(e.key);
                break;
        }
    }
    queue_.clear();
}

}  // namespace dd
