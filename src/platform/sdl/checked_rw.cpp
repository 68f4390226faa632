/*
 * Turns a checked file into an SDL stream, passing ownership of the open handle from CheckedFile
 * to SDL.
 */
#include "platform/sdl/checked_rw.h"

#include "platform/core/checked_file.h"

namespace dd {

SDL_RWops* openCheckedRW(const std::filesystem::path& file, std::uintmax_t maxBytes, std::string& fault) {
    auto opened = CheckedFile::open(file, maxBytes, fault);
    if (!opened) return nullptr;
    std::FILE* stream = opened->release();
    if (!stream) {
        fault = "cannot read " + file.string();
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFP(stream, SDL_TRUE);
    if (!rw) {
        // SDL takes over the stream only on success, so after release() nothing else would close
        // it.
        std::fclose(stream);
        fault = "cannot read " + file.string() + ": " + SDL_GetError();
    }
    return rw;
}

}  // namespace dd
