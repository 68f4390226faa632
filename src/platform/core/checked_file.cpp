/*
 * Opens regular files of bounded size and reads or writes them through a descriptor that one
 * object owns. The open variants all pass through openWith(), which checks the descriptor it
 * already holds rather than the path, so the file cannot be swapped between check and use. Reads
 * take explicit offsets, while writes go on from the descriptor's position. Moving hands the
 * descriptor over, and -1 marks an object that has none left to close.
 */
#include "platform/core/checked_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace dd {

namespace {
// Reads errno, so call it before another system call can overwrite the cause.
std::string systemError() {
    return std::strerror(errno);
}
}  // namespace

std::optional<CheckedFile> CheckedFile::openWith(const std::filesystem::path& file, int flags,
                                                 std::uintmax_t maxBytes, std::string& fault) {
    const std::string cannot = (flags & O_WRONLY ? "cannot write " : "cannot read ") + file.string() + ": ";
    // Non-blocking, so opening a FIFO with no writer (or a device) returns at once; fstat on the open
    // descriptor then tells what was really opened.
    int fd = -1;
    // A signal can interrupt open() before it has a result; only that case is tried again.
    do {
        fd = ::open(file.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        fault = cannot + systemError();
        return std::nullopt;
    }
    // Owns the descriptor from here on, so each early return below closes it.
    CheckedFile opened(fd, 0);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        fault = cannot + systemError();
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        fault = cannot + "not a regular file";
        return std::nullopt;
    }
    opened.size_ = static_cast<std::uintmax_t>(info.st_size);
    // The limit is inclusive: a file of exactly maxBytes passes.
    if (opened.size_ > maxBytes) {
        fault = cannot + "larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    // A regular file never waits anyway; stdio readers handed the descriptor expect it blocking.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return opened;
}

std::optional<CheckedFile> CheckedFile::open(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                             std::string& fault) {
    return openWith(file, O_RDONLY, maxBytes, fault);
}

std::optional<CheckedFile> CheckedFile::openForAppend(const std::filesystem::path& file,
                                                      std::uintmax_t maxBytes, std::string& fault) {
    // size_ starts at the existing length and write() adds to it.
    return openWith(file, O_WRONLY | O_APPEND | O_CREAT, maxBytes, fault);
}

std::optional<CheckedFile> CheckedFile::openTruncated(const std::filesystem::path& file, std::string& fault) {
    // O_TRUNC is applied only once the descriptor is known to be a regular file.
    auto opened = openWith(file, O_WRONLY | O_CREAT, UINTMAX_MAX, fault);
    if (opened && ::ftruncate(opened->fd_, 0) != 0) {
        fault = "cannot empty " + file.string() + ": " + systemError();
        return std::nullopt;
    }
    // openWith() recorded the length from before the truncation.
    if (opened) opened->size_ = 0;
    return opened;
}

CheckedFile::CheckedFile(CheckedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

CheckedFile& CheckedFile::operator=(CheckedFile&& other) noexcept {
    // Without this test, self-assignment would close the descriptor and then keep its number.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
    }
    return *this;
}

CheckedFile::~CheckedFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> CheckedFile::readAt(std::uintmax_t offset, std::size_t count) const {
    std::string out(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        // pread() leaves the file position alone and may return less than asked, so each round
        // continues at offset + got. Zero means the end of the file, and the result is then cut to
        // what arrived.
        const ssize_t n = ::pread(fd_, out.data() + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return out;
}

bool CheckedFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        // The system may take only part: if 4 of 10 bytes go through, the next round sends the
        // other 6. After a failure the parts already written stay in the file and in size_.
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        size_ += static_cast<std::uintmax_t>(n);
    }
    return true;
}

std::FILE* CheckedFile::release() {
    // Gives up ownership first, so the destructor cannot close a descriptor the stream now owns;
    // the caller ends it with fclose(). If no stream can be made, the descriptor is closed here.
    const int fd = std::exchange(fd_, -1);
    std::FILE* stream = ::fdopen(fd, "rb");
    if (!stream) ::close(fd);
    return stream;
}

std::optional<std::string> readCheckedFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                           std::string& fault) {
    const auto opened = CheckedFile::open(file, maxBytes, fault);
    if (!opened) return std::nullopt;
    auto bytes = opened->readAll();
    // open() fills in `fault` for its own failures; a failed read has to be reported here.
    if (!bytes) fault = "cannot read " + file.string() + ": " + systemError();
    return bytes;
}

}  // namespace dd
