/*
 * Works out how long a sound file plays from its container data alone. readClipLength() looks at
 * the first bytes and hands over to the WAVE or the Ogg reader: one divides the data size by the
 * byte rate, the other the last page's sample position by the sample rate. Reads go through one
 * CheckedFile at explicit offsets, so the steps share no read position. A failure leaves its
 * reason in `why` and returns nullopt.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/checked_file.h"

namespace dd {

namespace {

// Joins the bytes lowest first, whatever the host's own byte order: 0x80 0xBB gives 128 + 187 *
// 256 = 48000.
std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t le64(const unsigned char* p) {
    return static_cast<std::uint64_t>(le32(p)) | (static_cast<std::uint64_t>(le32(p + 4)) << 32);
}

// Reads up to `count` bytes at `offset`; fewer at the end of the file or on a read error.
std::vector<unsigned char> readAt(const CheckedFile& in, std::uint64_t offset, std::size_t count) {
    const auto bytes = in.readAt(offset, count);
    // An error becomes an empty result, so callers need to check only the size.
    if (!bytes) return {};
    return {bytes->begin(), bytes->end()};
}

std::optional<double> wavLength(const CheckedFile& in, std::uint64_t fileSize, std::string& why) {
    // The first chunk follows the 12 bytes of RIFF tag, total size and WAVE tag.
    std::uint64_t at = 12;
    std::uint32_t byteRate = 0;
    bool haveFormat = false;
    // Chunks are walked rather than assumed at fixed places: many tools put LIST or fact chunks first.
    while (at + 8 <= fileSize) {
        const auto head = readAt(in, at, 8);
        if (head.size() < 8) break;
        const std::uint32_t size = le32(head.data() + 4);
        if (std::memcmp(head.data(), "fmt ", 4) == 0) {
            const auto fmt = readAt(in, at + 8, 16);
            if (size < 16 || fmt.size() < 16) {
                why = "short format chunk";
                return std::nullopt;
            }
            const std::uint16_t channels = le16(fmt.data() + 2);
            const std::uint32_t rate = le32(fmt.data() + 4);
            byteRate = le32(fmt.data() + 8);
            // byteRate divides the data size below, so a zero must not get past here.
            if (channels == 0 || rate == 0 || byteRate == 0) {
                why = "format chunk without channels or rate";
                return std::nullopt;
            }
            haveFormat = true;
        } else if (std::memcmp(head.data(), "data", 4) == 0) {
            if (!haveFormat) {
                why = "data chunk before the format chunk";
                return std::nullopt;
            }
            // Streamed writers leave the size open (0 or 0xFFFFFFFF): the rest of the file is the data.
            const std::uint64_t rest = fileSize - (at + 8);
            const std::uint64_t bytes = (size == 0 || size > rest) ? rest : size;
            // For example, 352800 bytes at 176400 bytes per second last 2 seconds.
            return static_cast<double>(bytes) / byteRate;
        }
        // Chunks are padded to an even length that the size field leaves out: size 5 moves on by 8
        // + 5 + 1 = 14. The sum is 64-bit, so a size near 4 GiB cannot wrap and send the walk
        // backwards.
        at += 8 + static_cast<std::uint64_t>(size) + (size & 1u);
    }
    why = haveFormat ? "no data chunk" : "no format chunk";
    return std::nullopt;
}

// Ogg's CRC-32 takes the high bit first, starts at 0 and inverts nothing at the end, so a
// zlib-style CRC-32 would give other values. The table is built once, on the first call.
std::uint32_t oggCrc(const unsigned char* data, std::size_t size) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // The checksum field itself counts as zeros.
        const unsigned char b = (i >= 22 && i < 26) ? 0 : data[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xff];
    }
    return crc;
}

// Size of a whole, checksum-correct page starting at `p`, or 0.
std::size_t oggPage(const unsigned char* p, std::size_t available) {
    if (available < 27 || std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) return 0;
    const std::size_t segments = p[26];
    if (available < 27 + segments) return 0;
    std::size_t size = 27 + segments;
    // The body length is the sum of the segment table: entries 255 and 45 make a page of 27 + 2 +
    // 300 = 329 bytes.
    for (std::size_t i = 0; i < segments; ++i) size += p[27 + i];
    // The length test has to come first, because the checksum reads all `size` bytes.
    if (available < size || oggCrc(p, size) != le32(p + 22)) return 0;
    return size;
}

std::optional<double> oggLength(const CheckedFile& in, std::uint64_t fileSize, std::string& why) {
    constexpr std::size_t kMaxPage = 27 + 255 + 255 * 255;
    const auto first = readAt(in, 0, kMaxPage);
    const std::size_t firstSize = oggPage(first.data(), first.size());
    if (firstSize == 0) {
        why = "damaged first Ogg page";
        return std::nullopt;
    }
    const std::uint32_t serial = le32(first.data() + 14);
    const unsigned char* packet = first.data() + 27 + first[26];
    const std::size_t packetSize = firstSize - (27 + first[26]);
    double rate = 0;
    std::uint64_t skip = 0;
    if (packetSize >= 30 && packet[0] == 1 && std::memcmp(packet + 1, "vorbis", 6) == 0) {
        rate = le32(packet + 12);
    } else if (packetSize >= 19 && std::memcmp(packet, "OpusHead", 8) == 0) {
        rate = 48000;  // Opus granules always count 48 kHz samples
        // Opus pre-skip: samples the decoder drops at the start. The granule counts them, the
        // listener never hears them.
        skip = le16(packet + 10);
    } else {
        why = "Ogg stream is neither Vorbis nor Opus";
        return std::nullopt;
    }
    if (rate <= 0) {
        why = "Vorbis header without a sample rate";
        return std::nullopt;
    }

    // The last page of the stream carries the total sample count as its granule position.
    const std::uint64_t tailStart = fileSize > 2 * kMaxPage ? fileSize - 2 * kMaxPage : 0;
    const auto tail = readAt(in, tailStart, static_cast<std::size_t>(fileSize - tailStart));
    // Walks back from the last offset where a 27-byte page header still fits: with 100 bytes the
    // first i is 73. A shorter tail skips the loop.
    for (std::size_t i = tail.size() >= 27 ? tail.size() - 27 + 1 : 0; i-- > 0;) {
        if (tail[i] != 'O') continue;
        // The tag's letters can also turn up inside audio data, so only a page with a matching
        // checksum counts.
        if (oggPage(tail.data() + i, tail.size() - i) == 0) continue;
        // Pages of another stream in the same file carry that stream's own sample count.
        if (le32(tail.data() + i + 14) != serial) continue;
        const std::uint64_t granule = le64(tail.data() + i + 6);
        if (granule == ~std::uint64_t{0}) continue;  // no packet ends on this page
        // Opus with granule 96312 and skip 312 gives 96000 / 48000 = 2 seconds. The comparison
        // keeps the unsigned subtraction from wrapping.
        return granule > skip ? static_cast<double>(granule - skip) / rate : 0.0;
    }
    why = "no final Ogg page";
    return std::nullopt;
}

}  // namespace

std::optional<double> readClipLength(const std::filesystem::path& file, std::string& why) {
    const auto in = CheckedFile::open(file, kMaxSoundFileBytes, why);
    if (!in) return std::nullopt;
    const std::uint64_t fileSize = in->size();
    const auto magic = readAt(*in, 0, 12);
    if (magic.size() >= 12 && std::memcmp(magic.data(), "RIFF", 4) == 0 &&
        std::memcmp(magic.data() + 8, "WAVE", 4) == 0)
        return wavLength(*in, fileSize, why);
    if (magic.size() >= 4 && std::memcmp(magic.data(), "OggS", 4) == 0) return oggLength(*in, fileSize, why);
    why = "neither a WAVE nor an Ogg file";
    return std::nullopt;
}

}  // namespace dd
