#include "platform/resources/resources.h"

#include <algorithm>

#include "platform/core/checked_file.h"
#include "platform/core/log.h"
#include "platform/resources/image_file.h"

namespace fs = std::filesystem;

namespace dd {

namespace {
// No resource name needs "..": refusing every one is simpler to trust than checking where it leads.
bool hasParentStep(std::string_view path) {
    for (const fs::path& part : fs::path(path))
        if (part == "..") return true;
    return false;
}
}  // namespace

Resources::Resources(fs::path root) : root_(std::move(root)) {}

fs::path Resources::locate(const std::optional<fs::path>& override, const fs::path& executable) {
    if (override) return *override;
    std::error_code ec;
    fs::path dir;
    if (executable.has_parent_path()) {
        dir = fs::weakly_canonical(executable, ec).parent_path();
    } else if (char* base = SDL_GetBasePath()) {
        // A bare name was found through PATH and says nothing about where the program lives.
        dir = fs::weakly_canonical(fs::path(base).parent_path(), ec);
        SDL_free(base);
    }
    const fs::path installed = (dir / DOTDUEL_INSTALLED_ASSETS).lexically_normal();
    if (fs::is_directory(installed / "Data", ec)) return installed;
    // Only a program still inside its build tree reads the source tree's resources: an installed
    // copy must never depend on a checkout that happens to be on the machine.
    const fs::path fromBuildTree = dir.lexically_relative(fs::weakly_canonical(DOTDUEL_BUILD_TREE, ec));
    if (!fromBuildTree.empty() && *fromBuildTree.begin() != "..") return DOTDUEL_SOURCE_ASSETS;
    // What is missing is then logged under the folder it was looked for in.
    return installed;
}

std::optional<fs::path> Resources::resolve(std::string_view path,
                                           std::initializer_list<const char*> extensions) const {
    const fs::path relative = fs::path(path).lexically_normal();
    // Resource names come from data files: keep them inside the root.
    if (relative.empty() || relative.is_absolute() || hasParentStep(path)) return std::nullopt;
    std::error_code ec;
    for (const char* ext : extensions) {
        fs::path file = root_ / relative;
        file += ext;
        if (fs::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::loadText(std::string_view path) const {
    bool found = false;
    return readText(path, found);
}

std::optional<std::string> Resources::readText(std::string_view path, bool& found) const {
    const auto file = resolve(path, {".json", ".txt"});
    found = file.has_value();
    if (!file) return std::nullopt;
    // Every text we read is JSON or a map: the JSON bound holds before a byte is read.
    std::string fault;
    auto text = readCheckedFile(*file, kMaxJsonBytes, fault);
    if (!text) log::error(fault);
    return text;
}

std::optional<Json> Resources::loadJson(std::string_view path) const {
    bool found = false;
    const auto text = readText(path, found);
    if (!text) {
        // A file that is there but unreadable has been logged with its reason.
        if (!found) log::error("missing text resource \"" + std::string(path) + "\"");
        return std::nullopt;
    }
    std::string fault;
    auto doc = parseJson(*text, fault);
    if (!doc) log::error("unusable JSON in \"" + std::string(path) + "\": " + fault);
    return doc;
}

SpriteRef Resources::describe(const fs::path& file, std::string name) {
    // Only the size is read now: the pixels are decoded when the sprite is first drawn or read.
    std::string fault;
    const auto size = image_file::checkedSize(file, fault);
    if (!size) {
        log::error(fault + "; it is not drawn");
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->width = size->width;
    sprite->height = size->height;
    sprite->file = file;
    return sprite;
}

// A missing outfit folder would otherwise log each of its parts, for every figure dressed in it.
void Resources::reportMissing(std::string_view path) {
    const std::string folder = fs::path(path).parent_path().generic_string();
    std::error_code ec;
    if (!folder.empty() && !fs::is_directory(root_ / folder, ec)) {
        if (missingFolders_.insert(folder).second)
            log::error("missing image folder \"" + folder + "\" under " + root_.string() +
                       "; its pictures are not drawn");
        return;
    }
    log::error("missing image \"" + std::string(path) + "\" under " + root_.string() + "; it is not drawn");
}

SpriteRef Resources::loadSprite(std::string_view path) {
    const std::string key(path);
    if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
    if (unavailable_.count(key)) return nullptr;
    const auto file = resolve(path, {".png", ".svg"});
    SpriteRef sprite = file ? describe(*file, file->stem().string()) : nullptr;
    if (!sprite) {
        // A file that is there but refused has been logged with its reason.
        if (!file) reportMissing(path);
        unavailable_.insert(key);
        return nullptr;
    }
    sprites_.emplace(key, sprite);
    return sprite;
}

std::vector<SpriteRef> Resources::loadAllSprites(std::string_view folder) {
    std::vector<SpriteRef> out;
    const fs::path relative = fs::path(folder).lexically_normal();
    if (relative.is_absolute() || hasParentStep(folder)) return out;
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(root_ / relative, ec)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".png" || ext == ".svg")) files.push_back(entry.path());
    }
    // By name; an image kept as both .png and .svg is one sprite (loadSprite prefers the .png).
    std::vector<std::string> names;
    for (const fs::path& file : files) names.push_back(file.stem().string());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const std::string& name : names)
        if (SpriteRef s = loadSprite((relative / name).generic_string())) out.push_back(std::move(s));
    return out;
}

}  // namespace dd
