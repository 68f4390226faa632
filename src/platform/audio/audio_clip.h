#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace dd {

// A sound the resource store ships as Sounds/<name>.wav or Sounds/<name>.ogg. The clip only names the
// file; each audio backend decodes it its own way.
struct AudioClip {
    std::string name;
    std::filesystem::path file;
    double length = 0;  // seconds
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// Length of a RIFF/WAVE file or an Ogg Vorbis/Opus file, read from its headers (and, for Ogg, its last
// page) without decoding. Nullopt with the reason in `why` when the file is not one of those or is
// malformed. Headless runs time clips with it, so it must not depend on an audio device.
std::optional<double> readClipLength(const std::filesystem::path& file, std::string& why);

}  // namespace dd
