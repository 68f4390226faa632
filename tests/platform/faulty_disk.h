#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace dd::test {

// Puts itself between SQLite and the disk while it lives (as the default file layer, so every store
// opened meanwhile goes through it) and plays the disk's faults on demand:
// - filled, it answers as a full disk does: writes fail with SQLITE_FULL and shared memory cannot grow,
//   while reads and everything else still work;
// - a protected file opens read-only, as one without write permission does for anyone but root.
class FaultyDisk {
public:
    FaultyDisk();
    ~FaultyDisk();
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    void fill() { full_ = true; }
    void empty() { full_ = false; }
    bool full() const { return full_; }
    void protect(const std::filesystem::path& file);
    void unprotect() { protected_.clear(); }
    bool isProtected(const char* name) const;

    // Writes refused since the disk was made, so a test can tell the fault was reached.
    int refusals() const { return refusals_; }
    void refuse() { ++refusals_; }

    sqlite3_vfs* real() const { return real_; }

private:
    sqlite3_vfs* real_;
    sqlite3_vfs vfs_{};
    bool full_ = false;
    int refusals_ = 0;
    std::string protected_;
};

}  // namespace dd::test
