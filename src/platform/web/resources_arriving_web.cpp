#include <emscripten.h>

#include "platform/resources/resources_arriving.h"

namespace dd {

// page_pre.js marks the rest of the resources unpacked.
bool resourcesStillArriving() {
    return EM_ASM_INT({ return Module.ddMoreArrived ? 0 : 1; }) != 0;
}

}  // namespace dd
