/*
 * Filters web addresses and passes the accepted ones to whichever opener is active. open() runs
 * the check and then calls the virtual launch(), so an implementation reached through it sees only
 * addresses that passed. The active opener is a plain global pointer with an SDL fallback.
 */
#include "platform/net/url_opener.h"

#include <SDL.h>

#include "platform/core/log.h"

namespace dd {

namespace {

UrlOpener* gInstalled = nullptr;

// Only the text is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool UrlOpener::acceptable(std::string_view url) {
    std::size_t rest;
    if (startsWithNoCase(url, "https://"))
        rest = 8;
    else if (startsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    // A host must follow; no spaces, control bytes or raw non-ASCII anywhere.
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
    for (char c : url) {
        // Plain char may be signed; unsigned, the bytes of a UTF-8 sequence are all 0x80 or more
        // and fail the upper test.
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b >= 0x7f) return false;
    }
    return true;
}

bool UrlOpener::open(std::string_view url) {
    if (!acceptable(url)) {
        // The log line gets at most 200 bytes, with control and non-ASCII bytes replaced, so a
        // refused address cannot break or flood it.
        std::string shown(url.substr(0, 200));
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
        log::warn("refused to open \"" + shown + "\": not an http(s) address");
        return false;
    }
    return launch(std::string(url));
}

UrlOpener& UrlOpener::active() {
    // Built on the first call and kept until the program ends.
    static SdlUrlOpener sdl;
    return gInstalled ? *gInstalled : sdl;
}

void UrlOpener::install(UrlOpener* opener) {
    gInstalled = opener;
}

bool SdlUrlOpener::launch(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        log::warn("cannot open \"" + url + "\": " + SDL_GetError());
        return false;
    }
    return true;
}

bool NoBrowserUrlOpener::launch(const std::string& url) {
    log::info("headless run: not opening \"" + url + "\"");
    return false;
}

}  // namespace dd
