/*
 * Takes a non-blocking exclusive flock in the constructor and holds it through fd_ until
 * destruction; only a lock already held sets inUse_, other failures are logged and leave it false.
 */
#include "platform/store/save_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/core/log.h"

namespace dd {

SaveFolderLock::SaveFolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kFileName;
    // Opening an existing lock file changes nothing in it, so a refused second copy writes nothing.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        log::error("[data] cannot make the lock file " + file.string() + ": " + std::strerror(errno) +
                   "; another copy of the game on this folder would not be noticed");
        return;
    }
    // The lock belongs to this open descriptor, so a second SaveFolderLock on the folder is
    // refused even within one process.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    // Saved first because close() may overwrite errno.
    const int failure = errno;
    ::close(fd_);
    fd_ = -1;
    if (failure == EWOULDBLOCK) {
        inUse_ = true;
        return;
    }
    log::error("[data] cannot lock " + file.string() + ": " + std::strerror(failure) +
               "; another copy of the game on this folder would not be noticed");
}

SaveFolderLock::~SaveFolderLock() {
    // Closing releases the lock; the file stays for the next run to reopen.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace dd
