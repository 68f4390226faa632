#pragma once

namespace dd {

class World;

// A facility the world advances once per frame after the routines (tweens, physics, animators).
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void advance(World& world) = 0;
};

// Draws the scene after the systems advanced; the headless backend draws nothing.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void draw(World& world) = 0;
};

}  // namespace dd
