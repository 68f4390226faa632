#pragma once

#include <filesystem>

namespace dd {

// One game per save: an advisory lock on a file in the data folder, held for the whole run. The kernel
// drops it when the process ends, however it ends, so a killed game never blocks the next one.
class SaveFolderLock {
public:
    // A folder where no lock file can be made is logged and not refused: its store copes on its own.
    explicit SaveFolderLock(const std::filesystem::path& folder);
    ~SaveFolderLock();
    SaveFolderLock(const SaveFolderLock&) = delete;
    SaveFolderLock& operator=(const SaveFolderLock&) = delete;

    // Another process holds the folder; this one must not touch its save.
    bool inUse() const { return inUse_; }

    static constexpr const char* kFileName = "dotduel.lock";

private:
    int fd_ = -1;
    bool inUse_ = false;
};

}  // namespace dd
