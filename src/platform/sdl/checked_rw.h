#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace dd {

// A file for an SDL reader (fonts, sounds), opened through CheckedFile: a regular file within
// `maxBytes`, opened without waiting. It closes with the stream. nullptr with the reason in `fault`.
SDL_RWops* openCheckedRW(const std::filesystem::path& file, std::uintmax_t maxBytes, std::string& fault);

}  // namespace dd
