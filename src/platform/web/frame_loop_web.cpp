#include <SDL.h>
#include <emscripten.h>

#include <utility>

#include "platform/core/frame_loop.h"
#include "platform/core/world.h"

namespace dd {

namespace {

std::function<bool()> gFrame;
long gFramesDone = 0;

// The page can tell when the first frame was drawn, how many followed and how far the game's own
// clock has run (Module.ddFirstFrameAt in milliseconds since the page began loading, Module.ddFrames,
// Module.ddSeconds of World time): the browser test paces itself by them, and the measurements read
// them. World time, not the page's clock, because a slow frame's step is capped.
void oneFrame() {
    if (!gFrame()) {
        emscripten_cancel_main_loop();
        return;
    }
    if (++gFramesDone == 1)
        EM_ASM({
            Module.ddFirstFrameAt = performance.now();
            Module.ddFrameLoopStarted();
        });
    const double seconds = World::hasCurrent() ? World::current().time().time : 0.0;
    EM_ASM(
        {
            Module.ddFrames = $0;
            Module.ddSeconds = $1;
        },
        gFramesDone, seconds);
}

}  // namespace

// The page pauses the game while the player is away (page_pre.js: a hidden page, a phone on its side).
// Back, the window counts as shown again, which keeps the time away out of the game's clock.
extern "C" EMSCRIPTEN_KEEPALIVE void ddSetPaused(int paused) {
    if (paused) {
        emscripten_pause_main_loop();
        return;
    }
    SDL_Event shown{};
    shown.type = SDL_WINDOWEVENT;
    shown.window.event = SDL_WINDOWEVENT_SHOWN;
    shown.window.timestamp = SDL_GetTicks();
    SDL_PushEvent(&shown);
    emscripten_resume_main_loop();
}

// The page's own copy of the loading screen (shell.html) marks when it was all painted
// (Module.ddPageScreenAt, on the page's clock).
double secondsShownBeforeFirstFrame() {
    return EM_ASM_DOUBLE({
        const now = performance.now();
        return (now - (Module.ddPageScreenAt || now)) / 1000;
    });
}

// The browser paces the frames (one per display refresh); nothing here may wait.
void runFrameLoop(std::function<bool()> frame) {
    gFrame = std::move(frame);
    EM_ASM({
        Module.ddSetPaused = function(paused) {
            Module._ddSetPaused(paused ? 1 : 0);
        };
    });
    emscripten_set_main_loop(&oneFrame, 0, 1);
}

}  // namespace dd
