#include "platform/resources/resources_arriving.h"

namespace dd {

// A program's resources are files beside it.
bool resourcesStillArriving() {
    return false;
}

}  // namespace dd
