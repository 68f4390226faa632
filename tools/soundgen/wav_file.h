#pragma once

#include <filesystem>

#include "synth.h"

namespace soundgen {

// Writes the clip as mono 16-bit PCM WAV, rounding (not dithering) so the bytes are reproducible.
// False when the file cannot be written.
bool writeWav(const std::filesystem::path& file, const Clip& clip);

}  // namespace soundgen
