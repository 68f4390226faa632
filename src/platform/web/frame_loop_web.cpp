#include <emscripten.h>

#include <utility>

#include "platform/core/frame_loop.h"

namespace dd {

namespace {

std::function<bool()> gFrame;
long gFramesDone = 0;

// The page can tell when the first frame was drawn and how many followed (Module.ddFirstFrameAt in
// milliseconds since the page began loading, Module.ddFrames): the browser test and the
// measurements read them.
void oneFrame() {
    if (!gFrame()) {
        emscripten_cancel_main_loop();
        return;
    }
    if (++gFramesDone == 1) EM_ASM({ Module.ddFirstFrameAt = performance.now(); });
    EM_ASM({ Module.ddFrames = $0; }, gFramesDone);
}

}  // namespace

// The browser paces the frames (one per display refresh); nothing here may wait.
void runFrameLoop(std::function<bool()> frame) {
    gFrame = std::move(frame);
    emscripten_set_main_loop(&oneFrame, 0, 1);
}

}  // namespace dd
