#include "platform/resources/image_file.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/checked_file.h"
#include "platform/core/log.h"
#include "platform/core/parse_number.h"

namespace fs = std::filesystem;

namespace dd::image_file {

namespace {

// Enough for an XML declaration, a comment or two and the root element's opening tag.
constexpr std::size_t kSvgHeadBytes = 4096;
constexpr std::size_t kPngHeadBytes = 24;

std::uint32_t be32(const unsigned char* p) {
    // Widened before shifting: a byte of 0x80 or more shifted by 24 would not fit a signed int.
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

std::optional<Size> pngSize(std::string_view head) {
    static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto* p = reinterpret_cast<const unsigned char*>(head.data());
    if (head.size() < kPngHeadBytes || !std::equal(kSignature.begin(), kSignature.end(), p) ||
        head.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    const std::uint32_t w = be32(p + 16), h = be32(p + 20);
    if (w == 0 || h == 0) return std::nullopt;
    // Kept an int; anything that large is refused by the budget anyway.
    const auto side = [](std::uint32_t n) { return static_cast<int>(std::min<std::uint32_t>(n, INT32_MAX)); };
    return Size{side(w), side(h)};
}

// The number at the start of `text` and what follows it; nullopt without one.
std::optional<std::pair<float, std::string_view>> leadingNumber(std::string_view text) {
    const std::size_t end = std::min(text.find_first_not_of("0123456789.eE-"), text.size());
    // An exponent's sign or a unit ("1e3", "2em") is sorted out by the parse of the longest number.
    for (std::size_t n = end; n > 0; --n)
        if (const auto number = parseDecimal(text.substr(0, n)); number && std::isfinite(*number))
            return std::pair{static_cast<float>(*number), text.substr(n)};
    return std::nullopt;
}

// A length in pixels as the SVG decoder reads it (96 dots an inch); nullopt for units relative to
// something the header does not hold (em, ex, %).
std::optional<float> svgLength(std::string_view value) {
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    const auto number = leadingNumber(value);
    if (!number) return std::nullopt;
    auto [n, unit] = *number;
    while (!unit.empty() && unit.back() == ' ') unit.remove_suffix(1);
    constexpr float kDpi = 96.0f;
    if (unit.empty() || unit == "px") return n;
    if (unit == "pt") return n / 72.0f * kDpi;
    if (unit == "pc") return n / 6.0f * kDpi;
    if (unit == "mm") return n / 25.4f * kDpi;
    if (unit == "cm") return n / 2.54f * kDpi;
    if (unit == "in") return n * kDpi;
    return std::nullopt;
}

// The width and height of a view box "min-x min-y width height".
std::optional<std::pair<float, float>> viewBoxSize(std::string_view value) {
    float parts[4] = {};
    for (float& part : parts) {
        while (!value.empty() && (value.front() == ' ' || value.front() == ',')) value.remove_prefix(1);
        const auto number = leadingNumber(value);
        if (!number) return std::nullopt;
        part = number->first;
        value = number->second;
    }
    return std::pair{parts[2], parts[3]};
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

std::optional<Size> svgSize(std::string_view head) {
    const std::size_t open = head.find("<svg");
    if (open == std::string::npos) return std::nullopt;
    const std::size_t close = head.find('>', open);
    if (close == std::string::npos) return std::nullopt;
    const std::string_view tag = head.substr(open, close - open);
    const auto box = attribute(tag, "viewBox");
    const auto boxSize = box ? viewBoxSize(*box) : std::nullopt;
    // As the decoder does: the declared length, else the view box's. A picture that declares neither
    // is sized by its drawing, which only a decode could tell.
    const auto side = [&](const char* name, std::optional<float> fromBox) -> std::optional<int> {
        const auto declared = attribute(tag, name);
        std::optional<float> length = declared ? svgLength(*declared) : std::nullopt;
        if (declared && !length) return std::nullopt;
        if (!length || *length == 0) length = fromBox;
        if (!length || !(*length > 0)) return std::nullopt;
        return static_cast<int>(std::min(std::ceil(*length), 1e9f));
    };
    const auto w = side("width", boxSize ? std::optional(boxSize->first) : std::nullopt);
    const auto h = side("height", boxSize ? std::optional(boxSize->second) : std::nullopt);
    if (!w || !h) return std::nullopt;
    return Size{*w, *h};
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

bool withinBudget(Size size) {
    return size.width > 0 && size.height > 0 && size.width <= kMaxSide && size.height <= kMaxSide &&
           static_cast<long long>(size.width) * size.height <= kMaxPixels;
}

namespace {

// The size the bytes' header declares, held to the budget.
std::optional<Size> sizeOf(const fs::path& file, std::string_view head, std::string& fault) {
    const auto size = isSvg(file) ? svgSize(head) : pngSize(head);
    if (!size) {
        fault = file.string() +
                (isSvg(file) ? " declares no size (width and height, or a view box)" : " is not a PNG file");
        return std::nullopt;
    }
    if (!withinBudget(*size)) {
        fault = file.string() + " is " + std::to_string(size->width) + " x " + std::to_string(size->height) +
                " pixels, over the " + std::to_string(kMaxSide) + " a side and " +
                std::to_string(kMaxPixels) + " pixels an image may have";
        return std::nullopt;
    }
    return size;
}

}  // namespace

std::optional<Size> checkedSize(const fs::path& file, std::string& fault) {
    const auto opened = CheckedFile::open(file, kMaxImageFileBytes, fault);
    if (!opened) return std::nullopt;
    const auto head = opened->readAt(0, isSvg(file) ? kSvgHeadBytes : kPngHeadBytes);
    if (!head) {
        fault = "cannot read " + file.string();
        return std::nullopt;
    }
    return sizeOf(file, *head, fault);
}

namespace {

SDL_Surface* decodeNow(const fs::path& file, Size size, Uint32 format);

struct Ahead {
    Size size;
    Uint32 format = 0;
    std::future<SDL_Surface*> surface;

    bool fits(Size wanted, Uint32 wantedFormat) const {
        return size.width == wanted.width && size.height == wanted.height && format == wantedFormat;
    }
};

void release(std::future<SDL_Surface*>& surface) {
    if (SDL_Surface* s = surface.get()) SDL_FreeSurface(s);
}

// The pictures being decoded ahead, by file.
class DecodedAhead {
public:
    ~DecodedAhead() { drop(); }

    void add(const fs::path& file, Size size, Uint32 format) {
        const std::lock_guard lock(mutex_);
        const auto it = pending_.find(file);
        if (it != pending_.end() && it->second.fits(size, format)) return;
        // Replaced, not waited for: the drop frees it, most likely done by then.
        if (it != pending_.end()) stale_.push_back(std::move(it->second.surface));
        pending_.insert_or_assign(
            file, Ahead{size, format, std::async(std::launch::async, decodeNow, file, size, format)});
    }
    // The picture decoded ahead for `file` when it was decoded at `size` in `format`; one at another
    // size stays for the drop.
    std::optional<std::future<SDL_Surface*>> take(const fs::path& file, Size size, Uint32 format) {
        const std::lock_guard lock(mutex_);
        const auto it = pending_.find(file);
        if (it == pending_.end() || !it->second.fits(size, format)) return std::nullopt;
        auto surface = std::move(it->second.surface);
        pending_.erase(it);
        ++taken_;
        return surface;
    }
    void drop() {
        const std::lock_guard lock(mutex_);
        for (auto& [_, ahead] : pending_) release(ahead.surface);
        for (auto& surface : stale_) release(surface);
        pending_.clear();
        stale_.clear();
    }
    AheadCounts counts() {
        const std::lock_guard lock(mutex_);
        return {pending_.size() + stale_.size(), taken_};
    }

private:
    std::mutex mutex_;
    std::map<fs::path, Ahead> pending_;
    std::vector<std::future<SDL_Surface*>> stale_;
    std::size_t taken_ = 0;
};

DecodedAhead& decodedAhead() {
    undecodable();  // made first, so it outlives the workers this waits for at exit
    static DecodedAhead pictures;
    return pictures;
}

}  // namespace

SDL_Surface* decode(const fs::path& file, Size size, Uint32 format) {
    if (auto ahead = decodedAhead().take(file, size, format)) return ahead->get();
    return decodeNow(file, size, format);
}

void decodeAhead(const fs::path& file, Size size, Uint32 format) {
    decodedAhead().add(file, size, format);
}

void dropDecodedAhead() {
    decodedAhead().drop();
}

AheadCounts aheadCounts() {
    return decodedAhead().counts();
}

namespace {

SDL_Surface* decodeNow(const fs::path& file, Size size, Uint32 format) {
    if (undecodable().contains(file)) return nullptr;
    const auto refuse = [&](const std::string& why) -> SDL_Surface* {
        log::error(why + "; it is not drawn");
        undecodable().add(file);
        return nullptr;
    };
    std::string fault;
    const auto bytes = readCheckedFile(file, kMaxImageFileBytes, fault);
    if (!bytes) return refuse(fault);
    const auto declared =
        sizeOf(file, std::string_view(*bytes).substr(0, isSvg(file) ? kSvgHeadBytes : kPngHeadBytes), fault);
    if (!declared) return refuse(fault);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (!rw) return refuse("cannot decode " + file.string() + ": " + SDL_GetError());
    SDL_Surface* loaded = nullptr;
    if (isSvg(file)) {
        // Rasterised within the budget, whatever size it is drawn at.
        if (!withinBudget(size)) size = *declared;
        loaded = IMG_LoadSizedSVG_RW(rw, size.width, size.height);
    } else {
        loaded = IMG_LoadPNG_RW(rw);
    }
    SDL_RWclose(rw);
    if (!loaded) return refuse("cannot decode " + file.string() + ": " + IMG_GetError());
    if (loaded->format->format == format) return loaded;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, format, 0);
    SDL_FreeSurface(loaded);
    if (!converted) log::error("cannot convert " + file.string() + ": " + SDL_GetError());
    return converted;
}

}  // namespace

}  // namespace dd::image_file
