#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dd {

// How much each kind of file may weigh (texts go by kMaxJsonBytes). Our own pictures stay under 1 MB,
// each font and sound about 1 MB: past these a file is broken or hostile.
inline constexpr std::uintmax_t kMaxImageFileBytes = 32 * 1024 * 1024;
inline constexpr std::uintmax_t kMaxFontFileBytes = 32 * 1024 * 1024;
inline constexpr std::uintmax_t kMaxSoundFileBytes = 64 * 1024 * 1024;

// A file the game reads, open on a descriptor it owns. It is opened without waiting (so a FIFO or a
// device never blocks the game) and checked on that same descriptor: a regular file within its size.
class CheckedFile {
public:
    // nullopt, with the reason in `fault`, when it cannot be opened, is not a regular file or weighs
    // more than `maxBytes`.
    static std::optional<CheckedFile> open(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                           std::string& fault);
    // For appending, created when missing; the same checks, and writes never wait either.
    static std::optional<CheckedFile> openForAppend(const std::filesystem::path& file,
                                                    std::uintmax_t maxBytes, std::string& fault);
    // Emptied, or created when missing.
    static std::optional<CheckedFile> openTruncated(const std::filesystem::path& file, std::string& fault);

    CheckedFile(CheckedFile&& other) noexcept;
    CheckedFile& operator=(CheckedFile&& other) noexcept;
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;
    ~CheckedFile();

    // The size when it was opened.
    std::uintmax_t size() const { return size_; }
    // Up to `count` bytes at `offset`; fewer at the end of the file, nullopt on a read error.
    std::optional<std::string> readAt(std::uintmax_t offset, std::size_t count) const;
    // The whole file as it was opened; nullopt on a read error.
    std::optional<std::string> readAll() const { return readAt(0, static_cast<std::size_t>(size_)); }
    // Writes all of `bytes` (appending when opened so); false on a short or failed write.
    bool write(std::string_view bytes);
    // Hands the descriptor over as a stdio stream, for decoders that read through one; the caller closes
    // it. nullptr when it cannot be made (the descriptor is then closed).
    std::FILE* release();

private:
    CheckedFile(int fd, std::uintmax_t size) : fd_(fd), size_(size) {}
    static std::optional<CheckedFile> openWith(const std::filesystem::path& file, int flags,
                                               std::uintmax_t maxBytes, std::string& fault);

    int fd_ = -1;
    std::uintmax_t size_ = 0;
};

// The whole of a file within `maxBytes`; nullopt with the reason in `fault`.
std::optional<std::string> readCheckedFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                           std::string& fault);

}  // namespace dd
