#include "platform/store/browser_storage.h"

namespace dd {

// A program's saves are files; the store tells about those itself.
bool takeBrowserRefusedSaves() {
    return false;
}

}  // namespace dd
