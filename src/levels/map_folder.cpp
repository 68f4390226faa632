/*
 * Builds a loader that turns a resource path into the text of a file on disk.
 */
#include "levels/map_folder.h"

#include "platform/core/checked_file.h"
#include "platform/core/json.h"
#include "platform/core/log.h"

namespace dd {

TextLoader folderTextLoader(std::filesystem::path root) {
    return [root = std::move(root)](const std::string& path) -> std::optional<std::string> {
        for (const char* extension : {".json", ".txt"}) {
            const auto file = root / (path + extension);
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            std::string fault;
            auto text = readCheckedFile(file, kMaxJsonBytes, fault);
            // The first file found settles the result: a failed read is logged and returned as
            // nullopt, without trying the other extension.
            if (!text) log::error(fault);
            return text;
        }
        return std::nullopt;
    };
}

}  // namespace dd
