/*
 * Finds the size of PNG and SVG pictures from their first bytes and decodes image files into SDL
 * surfaces. naturalSize() tries the cheap header read first and falls back to a full decode when
 * the header gives no usable size. decode() picks the SVG rasteriser or the general loader by file
 * extension, then converts the pixels to the requested format. Files that fail to decode go into a
 * process-wide, mutex-guarded set that decode() consults before touching the disk.
 */
#include "platform/resources/image_file.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace dd::image_file {

namespace {

// Enough for an XML declaration, a comment or two and the root element's opening tag.
constexpr std::size_t kSvgHeadBytes = 4096;

std::string readHead(const fs::path& file, std::size_t count) {
    std::ifstream in(file, std::ios::binary);
    std::string head(count, '\0');
    in.read(head.data(), static_cast<std::streamsize>(count));
    // A short file yields a shorter string and one that can't be opened an empty one, so callers
    // must check the size.
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return head;
}

std::uint32_t be32(const unsigned char* p) {
    // Widened before shifting: a byte of 0x80 or more shifted by 24 would not fit a signed int.
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

std::optional<Size> pngSize(const std::string& head) {
    static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto* p = reinterpret_cast<const unsigned char*>(head.data());
    // The length test comes first because it guards the reads below. The signature takes 8 bytes
    // and the chunk length 4, so the type is at 12, the width at 16 and the height at 20, ending
    // at byte 24.
    if (head.size() < 24 || !std::equal(kSignature.begin(), kSignature.end(), p) ||
        head.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    const std::uint32_t w = be32(p + 16), h = be32(p + 20);
    // Zero or more than 32768 on a side counts as no declared size; the limit also keeps the casts
    // to int in range.
    if (w == 0 || h == 0 || w > 1u << 15 || h > 1u << 15) return std::nullopt;
    return Size{static_cast<int>(w), static_cast<int>(h)};
}

// A whole number of pixels ("540" or "540px"); anything else (units, fractions) is left to the decoder.
std::optional<int> wholePixels(std::string_view value) {
    if (value.ends_with("px")) value.remove_suffix(2);
    int n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The whole text must be consumed: "12.5" stops at the point and "100%" at the sign, so both
    // are refused.
    if (ec != std::errc() || end != value.data() + value.size() || n <= 0) return std::nullopt;
    return n;
}

// The value of `name` among a tag's attributes; only a whole attribute name matches ("width", never
// "stroke-width").
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
    for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        // In "stroke-width" the character before the match is '-', so the search moves on to the
        // next occurrence.
        const bool startsName = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t' ||
                                           tag[at - 1] == '\r');
        std::size_t i = at + name.size();
        while (i < tag.size() && tag[i] == ' ') ++i;
        if (!startsName || i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && tag[i] == ' ') ++i;
        // An unquoted or unterminated value ends the search instead of trying later matches.
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
        const std::size_t end = tag.find(tag[i], i + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return tag.substr(i + 1, end - i - 1);
    }
    return std::nullopt;
}

std::optional<Size> svgSize(const std::string& head) {
    const std::size_t open = head.find("<svg");
    if (open == std::string::npos) return std::nullopt;
    const std::size_t close = head.find('>', open);
    // A root tag that doesn't close within the bytes read counts as undeclared, as its attributes
    // may be cut off.
    if (close == std::string::npos) return std::nullopt;
    const std::string_view tag = std::string_view(head).substr(open, close - open);
    const auto w = attribute(tag, "width"), h = attribute(tag, "height");
    if (!w || !h) return std::nullopt;
    const auto pw = wholePixels(*w), ph = wholePixels(*h);
    if (!pw || !ph) return std::nullopt;
    return Size{*pw, *ph};
}

bool isSvg(const fs::path& file) {
    return file.extension() == ".svg";
}

// Files that would not decode. A picture is decoded again at every new drawn size, and a broken one
// would fail (and log) every frame it is on screen: the first failure stands for the rest of the run.
class Undecodable {
public:
    bool contains(const fs::path& file) {
        const std::lock_guard lock(mutex_);
        return files_.count(file) > 0;
    }
    void add(const fs::path& file) {
        const std::lock_guard lock(mutex_);
        files_.insert(file);
    }

private:
    std::mutex mutex_;
    std::set<fs::path> files_;
};

Undecodable& undecodable() {
    // Shared by all callers and built on first use, which C++ makes safe across threads.
    static Undecodable files;
    return files;
}

}  // namespace

std::optional<Size> declaredSize(const fs::path& file) {
    return isSvg(file) ? svgSize(readHead(file, kSvgHeadBytes)) : pngSize(readHead(file, 24));
}

SDL_Surface* decode(const fs::path& file, Size size, Uint32 format) {
    if (undecodable().contains(file)) return nullptr;
    SDL_Surface* loaded = nullptr;
    if (isSvg(file)) {
        if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
            // This call leaves the stream open, hence the close below, whether or not it
            // succeeded.
            loaded = IMG_LoadSizedSVG_RW(rw, size.width, size.height);
            SDL_RWclose(rw);
        }
    } else {
        loaded = IMG_Load(file.c_str());
    }
    if (!loaded) {
        log::error("cannot decode " + file.string() + ": " + IMG_GetError() + "; it is not drawn");
        undecodable().add(file);
        return nullptr;
    }
    // A surface already in the right format goes straight to the caller. Otherwise the converted
    // copy replaces it and the original is freed here, even if conversion fails; such a failure
    // isn't remembered, so the file may be tried again.
    if (loaded->format->format == format) return loaded;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, format, 0);
    SDL_FreeSurface(loaded);
    if (!converted) log::error("cannot convert " + file.string() + ": " + SDL_GetError());
    return converted;
}

std::optional<Size> naturalSize(const fs::path& file) {
    if (const auto declared = declaredSize(file)) return declared;
    // The empty size lets SDL_image use an SVG's own dimensions. A failure here also marks the
    // file, so later decode() calls return nullptr at once.
    SDL_Surface* whole = decode(file, {}, SDL_PIXELFORMAT_RGBA32);
    if (!whole) return std::nullopt;
    const Size size{whole->w, whole->h};
    SDL_FreeSurface(whole);
    return size;
}

}  // namespace dd::image_file
