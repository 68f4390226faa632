/*
 * Builds a loader that keeps its own copy of the root folder and returns the bytes of the first
 * candidate it can open, or nullopt when neither opens.
 */
#include "levels/map_folder.h"

#include <fstream>
#include <sstream>

namespace dd {

TextLoader folderTextLoader(std::filesystem::path root) {
    return [root = std::move(root)](const std::string& path) -> std::optional<std::string> {
        for (const char* extension : {".json", ".txt"}) {
            const auto file = root / (path + extension);
            std::error_code ec;
            // With ec, a failed status query gives false instead of an exception.
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            std::ifstream in(file, std::ios::binary);
            if (!in) continue;
            std::ostringstream text;
            text << in.rdbuf();
            return text.str();
        }
        return std::nullopt;
    };
}

}  // namespace dd
