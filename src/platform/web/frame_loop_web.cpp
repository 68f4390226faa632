#include <emscripten.h>

#include <utility>

#include "platform/core/frame_loop.h"

namespace dd {

namespace {

std::function<bool()> gFrame;

void oneFrame() {
    if (!gFrame()) emscripten_cancel_main_loop();
}

}  // namespace

// The browser paces the frames (one per display refresh); nothing here may wait.
void runFrameLoop(std::function<bool()> frame) {
    gFrame = std::move(frame);
    emscripten_set_main_loop(&oneFrame, 0, 1);
}

}  // namespace dd
