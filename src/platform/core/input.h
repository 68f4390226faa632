#pragma once

#include <vector>

#include "platform/core/math.h"

namespace dd {

enum class Key {
    Unknown,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Escape,
    Space,
    Enter,
    Back
};

// The primary pointer (mouse or first touch) and released keys, as sampled at the start of a frame.
// Positions are screen pixels with the origin at the bottom-left corner.
class Input {
public:
    bool pointerDown() const { return down_; }  // pressed this frame
    bool pointerUp() const { return up_; }      // released this frame
    bool pointerHeld() const { return held_; }
    Vec2 pointerPosition() const { return position_; }
    bool keyReleased(Key key) const;
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    // The window took a new size since the last frame's sampling; the first sampling is the baseline.
    bool screenResized() const { return resized_; }

    // Backend side: events are queued and take effect at the next frame's sampling.
    void queuePointerDown(Vec2 position);
    void queuePointerMove(Vec2 position);
    void queuePointerUp(Vec2 position);
    void queueKeyRelease(Key key);
    void setScreenSize(int width, int height);
    void sample();

private:
    struct Event {
        enum Kind { Down, Move, Up, KeyUp } kind;
        Vec2 position;
        Key key = Key::Unknown;
    };
    std::vector<Event> queue_;
    std::vector<Key> released_;
    bool down_ = false, up_ = false, held_ = false;
    Vec2 position_;
    int width_ = 1080, height_ = 1920;
    int sampledWidth_ = 0, sampledHeight_ = 0;  // 0 before the first sampling
    bool resized_ = false;
};

// Published at the start of the frame in which the window's new size takes effect.
struct ScreenResized {
    int width = 0, height = 0;
};

}  // namespace dd
