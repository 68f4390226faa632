/*
 * Calls the frame callback back to back until it returns false.
 */
#include "platform/core/frame_loop.h"

namespace dd {

void runFrameLoop(std::function<bool()> frame) {
    while (frame()) {
    }
}

}  // namespace dd
