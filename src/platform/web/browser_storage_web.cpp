#include <emscripten.h>

#include "platform/store/browser_storage.h"

namespace dd {

// saves_pre.js marks the refusal when the browser's storage turns the saves away.
bool takeBrowserRefusedSaves() {
    return EM_ASM_INT({
               if (!Module.ddSavesRefused || Module.ddSavesRefusedTold) return 0;
               Module.ddSavesRefusedTold = true;
               return 1;
           }) != 0;
}

}  // namespace dd
