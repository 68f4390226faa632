/*
 * Blocks the caller and runs frames back to back, adding no delay between them.
 */
#include "platform/core/frame_loop.h"

namespace dd {

double secondsShownBeforeFirstFrame() {
    return 0;
}

void runFrameLoop(std::function<bool()> frame) {
    while (frame()) {
    }
}

}  // namespace dd
