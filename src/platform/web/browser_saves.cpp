#include <emscripten.h>
#include <sqlite3.h>

#include <array>

#include "platform/core/log.h"

// The save store's files live in the page's IndexedDB (saves_pre.js mounts and loads them before main
// runs). SQLite reaches them through this file system, the default one, which is the platform's own
// with one change: every sync of a file also asks the page to write the files through to IndexedDB,
// so each commit of the store outlives a reload or a closed tab. Linked into the program itself so
// that it registers before main() opens the store.

namespace {

sqlite3_vfs* gDisk = nullptr;
sqlite3_vfs gBrowser;

// The platform's file methods and the same with our sync; one pair per kind of file it opens.
struct MethodPair {
    const sqlite3_io_methods* disk = nullptr;
    sqlite3_io_methods kept{};
};
std::array<MethodPair, 4> gMethods;

const sqlite3_io_methods* diskMethods(const sqlite3_io_methods* kept) {
    for (const MethodPair& pair : gMethods)
        if (&pair.kept == kept) return pair.disk;
    return kept;
}

int syncAndKeep(sqlite3_file* file, int flags) {
    const int rc = diskMethods(file->pMethods)->xSync(file, flags);
    if (rc == SQLITE_OK) EM_ASM({ Module.ddKeepSaves(); });
    return rc;
}

const sqlite3_io_methods* keptMethods(const sqlite3_io_methods* disk) {
    for (MethodPair& pair : gMethods) {
        if (pair.disk == disk) return &pair.kept;
        if (pair.disk == nullptr) {
            pair.disk = disk;
            pair.kept = *disk;
            pair.kept.xSync = &syncAndKeep;
            return &pair.kept;
        }
    }
    dd::log::error("[store] too many kinds of save file; this one is kept at the next write-through only");
    return disk;
}

// The file is the platform's own, opened in the same memory; only its method table is swapped.
int openFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    const int rc = gDisk->xOpen(gDisk, name, file, flags, outFlags);
    if (file->pMethods != nullptr) file->pMethods = keptMethods(file->pMethods);
    return rc;
}

struct Registration {
    Registration() {
        gDisk = sqlite3_vfs_find(nullptr);
        if (gDisk == nullptr) return;
        gBrowser = *gDisk;
        gBrowser.zName = "dotduel-browser";
        gBrowser.pNext = nullptr;
        gBrowser.xOpen = &openFile;
        if (sqlite3_vfs_register(&gBrowser, 1) != SQLITE_OK)
            dd::log::error("[store] cannot write the saves through to the browser's storage");
    }
} gRegistration;

}  // namespace
