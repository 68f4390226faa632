/*
 * Puts a layer between SQLite and its default file layer that can act as a full disk or a
 * write-protected database. Constructing a FaultyDisk registers it as the default, so databases
 * opened afterwards without naming a layer pass through openFile, which pairs our File with the
 * real one. From then on SQLite calls kMethods, which forward to the real file except where a
 * fault applies. Files keep a pointer to their FaultyDisk, so it has to outlive every connection
 * opened through it.
 */
#include "platform/faulty_disk.h"

namespace dd::test {

namespace {

// Our part of an open file, followed in memory by the real layer's.
struct File {
    // Has to stay the first member: SQLite sees just this part, and the casts between sqlite3_file
    // and File rely on both having the same address.
    sqlite3_file base;
    sqlite3_file* real;
    FaultyDisk* disk;
};

// Valid only for files that openFile has filled in.
sqlite3_file* realFile(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

FaultyDisk& diskOf(sqlite3_file* f) {
    return *reinterpret_cast<File*>(f)->disk;
}

const sqlite3_io_methods* realMethods(sqlite3_file* f) {
    return realFile(f)->pMethods;
}

// What a full disk refuses: counted, so a test can tell the fault was reached.
bool refused(sqlite3_file* f) {
    // The count goes up once per refused call, so an operation that SQLite tries again is counted
    // again.
    FaultyDisk& disk = diskOf(f);
    if (disk.full()) disk.refuse();
    return disk.full();
}

// Entries are matched by position to the fields of sqlite3_io_methods. Version 3 tells SQLite that
// the shared memory and the fetch calls are present. Truncating, syncing and locking go through
// even on a full disk.
const sqlite3_io_methods kMethods = {
    3,
    [](sqlite3_file* f) { return realMethods(f)->xClose(realFile(f)); },
    [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
        return realMethods(f)->xRead(realFile(f), out, n, at);
    },
    [](sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
        // Decided before the real layer is called, so a refused write leaves no part of its data
        // in the file.
        if (refused(f)) return SQLITE_FULL;
        return realMethods(f)->xWrite(realFile(f), data, n, at);
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return realMethods(f)->xTruncate(realFile(f), size); },
    [](sqlite3_file* f, int flags) { return realMethods(f)->xSync(realFile(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) { return realMethods(f)->xFileSize(realFile(f), size); },
    [](sqlite3_file* f, int level) { return realMethods(f)->xLock(realFile(f), level); },
    [](sqlite3_file* f, int level) { return realMethods(f)->xUnlock(realFile(f), level); },
    [](sqlite3_file* f, int* out) { return realMethods(f)->xCheckReservedLock(realFile(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return realMethods(f)->xFileControl(realFile(f), op, arg); },
    [](sqlite3_file* f) { return realMethods(f)->xSectorSize(realFile(f)); },
    [](sqlite3_file* f) { return realMethods(f)->xDeviceCharacteristics(realFile(f)); },
    [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        // Growing the shared memory writes into its file, which a full disk refuses.
        if (extend && refused(f)) return SQLITE_IOERR_SHMSIZE;
        // Mapping without extend goes through on a full disk too, as it asks for no new space.
        return realMethods(f)->xShmMap(realFile(f), region, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
        return realMethods(f)->xShmLock(realFile(f), offset, n, flags);
    },
    [](sqlite3_file* f) { realMethods(f)->xShmBarrier(realFile(f)); },
    [](sqlite3_file* f, int deleteFlag) { return realMethods(f)->xShmUnmap(realFile(f), deleteFlag); },
    [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return realMethods(f)->xFetch(realFile(f), at, n, out);
    },
    [](sqlite3_file* f, sqlite3_int64 at, void* p) { return realMethods(f)->xUnfetch(realFile(f), at, p); },
};

// pAppData is set to the owning FaultyDisk in the constructor, which is how these plain function
// pointers find their object.
FaultyDisk& diskOf(sqlite3_vfs* vfs) {
    return *static_cast<FaultyDisk*>(vfs->pAppData);
}

sqlite3_vfs* realVfs(sqlite3_vfs* vfs) {
    return diskOf(vfs).real();
}

int openFile(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* ours = reinterpret_cast<File*>(file);
    // Null until the real open has run, as SQLite takes a file without methods as one that needs
    // no close.
    ours->base.pMethods = nullptr;
    // The real layer's file lies directly behind ours in the same block. SQLite allocates szOsFile
    // bytes, which the constructor sets to the sum of both sizes.
    ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
    ours->disk = &diskOf(vfs);
    // Without write permission the real layer opens the database read-only and says so.
    if ((flags & SQLITE_OPEN_MAIN_DB) != 0 && diskOf(vfs).isProtected(name))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    // The real layer is handed its own vfs, not ours, and fills outFlags itself, so SQLite learns
    // of a read-only open from there.
    const int rc = realVfs(vfs)->xOpen(realVfs(vfs), name, ours->real, flags, outFlags);
    // SQLite closes whatever has methods, even after a failed open.
    if (ours->real->pMethods != nullptr) ours->base.pMethods = &kMethods;
    return rc;
}

}  // namespace

// The default has to be looked up before ours is registered; afterwards the lookup would return
// this very layer and the calls would go round in circles.
FaultyDisk::FaultyDisk() : real_(sqlite3_vfs_find(nullptr)) {
    // Version 2 is the one that adds xCurrentTimeInt64, set below.
    vfs_.iVersion = 2;
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.mxPathname = real_->mxPathname;
    vfs_.zName = "dotduel-faulty-disk";
    // SQLite keeps this address along with that of vfs_, so the object must stay where it is while
    // registered.
    vfs_.pAppData = this;
    vfs_.xOpen = openFile;
    vfs_.xDelete = [](sqlite3_vfs* v, const char* name, int sync) {
        return realVfs(v)->xDelete(realVfs(v), name, sync);
    };
    vfs_.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
        return realVfs(v)->xAccess(realVfs(v), name, flags, out);
    };
    vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int n, char* out) {
        return realVfs(v)->xFullPathname(realVfs(v), name, n, out);
    };
    vfs_.xDlOpen = [](sqlite3_vfs* v, const char* name) { return realVfs(v)->xDlOpen(realVfs(v), name); };
    vfs_.xDlError = [](sqlite3_vfs* v, int n, char* out) { realVfs(v)->xDlError(realVfs(v), n, out); };
    vfs_.xDlSym = [](sqlite3_vfs* v, void* handle, const char* symbol) {
        return realVfs(v)->xDlSym(realVfs(v), handle, symbol);
    };
    vfs_.xDlClose = [](sqlite3_vfs* v, void* handle) { realVfs(v)->xDlClose(realVfs(v), handle); };
    vfs_.xRandomness = [](sqlite3_vfs* v, int n, char* out) {
        return realVfs(v)->xRandomness(realVfs(v), n, out);
    };
    vfs_.xSleep = [](sqlite3_vfs* v, int micros) { return realVfs(v)->xSleep(realVfs(v), micros); };
    vfs_.xCurrentTime = [](sqlite3_vfs* v, double* out) { return realVfs(v)->xCurrentTime(realVfs(v), out); };
    vfs_.xGetLastError = [](sqlite3_vfs* v, int n, char* out) {
        return realVfs(v)->xGetLastError(realVfs(v), n, out);
    };
    vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* out) {
        return realVfs(v)->xCurrentTimeInt64(realVfs(v), out);
    };
    // The 1 makes it the default, so the code under test needs no layer name to be routed through
    // here.
    sqlite3_vfs_register(&vfs_, 1);
}

void FaultyDisk::protect(const std::filesystem::path& file) {
    // canonical() needs an existing file and throws otherwise, so the database must be created
    // first. It also resolves links, to fit the full path SQLite passes on opening. A second call
    // replaces the first file.
    protected_ = std::filesystem::canonical(file).string();
}

bool FaultyDisk::isProtected(const char* name) const {
    // SQLite passes a null name for temporary files. An empty protected_ means that protect() was
    // not called, and then no name matches.
    return name != nullptr && !protected_.empty() && protected_ == name;
}

FaultyDisk::~FaultyDisk() {
    sqlite3_vfs_unregister(&vfs_);
    // Registering the real layer again makes it the default once more, so later tests open their
    // databases without any faults.
    sqlite3_vfs_register(real_, 1);
}

}  // namespace dd::test
