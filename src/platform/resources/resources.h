#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/json.h"
#include "platform/resources/sprite.h"

namespace dd {

// The store of resources shipped with the game, rooted at the assets folder. Paths are written
// without extension ("Data/MapData", "Characters/15/Head") and never leave the root.
class Resources {
public:
    explicit Resources(std::filesystem::path root);

    // The assets folder: the override when given, else the installed one (share/dotduel beside the
    // executable's folder), else the source tree's assets for an executable inside its build tree.
    // A bare executable name (found through PATH) is placed by the running program's own path.
    static std::filesystem::path locate(const std::optional<std::filesystem::path>& override,
                                        const std::filesystem::path& executable);

    const std::filesystem::path& root() const { return root_; }

    // Text resources: tried as .json, then .txt. A file that is there but is not a regular file, or is
    // larger than the JSON bound, is refused with a log line before it is read.
    std::optional<std::string> loadText(std::string_view path) const;
    // The text parsed as JSON; logs and gives nullopt when missing or malformed.
    std::optional<Json> loadJson(std::string_view path) const;
    // Image resources: tried as .png, then .svg. Cached; nullptr when missing, undecodable or over the
    // image budget (see image_file.h; the header tells, before any decode). The pixels
    // are decoded when the sprite is drawn or read (see Sprite). What is missing is logged once (once
    // for a whole missing folder) and not looked for again.
    SpriteRef loadSprite(std::string_view path);
    // Every image directly in the folder, by file name.
    std::vector<SpriteRef> loadAllSprites(std::string_view folder);

    // The file a resource path names, when it exists inside the root.
    std::optional<std::filesystem::path> resolve(std::string_view path,
                                                 std::initializer_list<const char*> extensions) const;

private:
    std::optional<std::string> readText(std::string_view path, bool& found) const;
    SpriteRef describe(const std::filesystem::path& file, std::string name);
    void reportMissing(std::string_view path);

    std::filesystem::path root_;
    std::unordered_map<std::string, SpriteRef> sprites_;
    std::set<std::string> unavailable_;     // image paths that gave nothing
    std::set<std::string> missingFolders_;  // already logged
};

}  // namespace dd
