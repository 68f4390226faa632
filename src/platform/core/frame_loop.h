#pragma once

#include <functional>

namespace dd {

// Calls `frame` once a frame until it returns false. A program on the desktop loops right here; a page
// hands each call to the browser's animation frames and never comes back from this call, so whatever
// the frames use must outlive the caller's scope (main()'s own locals do: its stack is never unwound).
void runFrameLoop(std::function<bool()> frame);

// Seconds the player has already seen the loading screen before the first frame: a page shows
// its own copy of that screen while the program downloads. 0 on the desktop, where the first frame is
// the first sight of it.
double secondsShownBeforeFirstFrame();

}  // namespace dd
