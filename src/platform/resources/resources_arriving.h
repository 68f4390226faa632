#pragma once

namespace dd {

// Whether some of the game's resources are still on their way (a page only: it starts with what the
// loading screen draws and fetches the rest meanwhile). A scene waits for them before it loads. Always
// false off a page, where every file is there from the start.
bool resourcesStillArriving();

}  // namespace dd
