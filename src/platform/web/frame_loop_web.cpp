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
    if (++gFramesDone == 1) EM_ASM({ Module.ddFirstFrameAt = performance.now(); });
    const double seconds = World::hasCurrent() ? World::current().time().time : 0.0;
    EM_ASM(
        {
            Module.ddFrames = $0;
            Module.ddSeconds = $1;
        },
        gFramesDone, seconds);
}

}  // namespace

// The browser paces the frames (one per display refresh); nothing here may wait.
void runFrameLoop(std::function<bool()> frame) {
    gFrame = std::move(frame);
    emscripten_set_main_loop(&oneFrame, 0, 1);
}

}  // namespace dd
