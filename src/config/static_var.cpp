/*
 * Looks up outfit data, draws weighted choices and reads or writes files on behalf of the rest of
 * the game. None of the functions keeps state: each call reaches the running World for its store
 * or resources, and the weighted draw takes its pool from Mode. When one of these is absent, the
 * call logs an error and falls back to a neutral result such as 0, an empty list or nullptr.
 * Outfit ids become folder numbers through parallel tables, and those folders lead to the sprites.
 * Values read from the save are bounded before any arithmetic uses them.
 */
#include "config/static_var.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>

#include "config/mode.h"
#include "config/text_list.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/resources/resources.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui.h"

namespace fs = std::filesystem;

namespace dd {

namespace {

// The pointer is borrowed from the current World, so callers use it within one call and do not
// keep it. World::current() is only reached after hasCurrent() has passed.
KeyValueStore* currentStore() {
    if (!World::hasCurrent() || !World::current().hasStore()) {
        log::error("StaticVar: no key-value store is installed");
        return nullptr;
    }
    return &World::current().store();
}

Resources* currentResources() {
    if (!World::hasCurrent() || !World::current().hasResources()) {
        log::error("StaticVar: no resource store is installed");
        return nullptr;
    }
    return &World::current().resources();
}

// Sharing N between both arrays makes the compiler reject an id table and a folder table of
// different lengths. For example, "SkinRank2_1" sits at index 3 of SkinId, and SkinFolder[3] gives
// "15".
template <std::size_t N>
std::string folderOf(const std::array<std::string_view, N>& ids, const std::array<int, N>& folders,
                     std::string_view ID) {
    for (std::size_t i = 0; i < N; ++i)
        if (ids[i] == ID) return std::to_string(folders[i]);
    return "0";
}

std::string skinFolder(std::string_view ID, bool isEnemy) {
    return "Characters/" + (isEnemy ? StaticVar::getIndexByIdSkinEnemy(ID) : StaticVar::getIndexByIdSkin(ID));
}

// A relative folder path that stays below its root: no "..", no backslash, not absolute.
bool safeFolderPath(std::string_view path) {
    // Backslashes are refused on every platform, since only some of them treat one as a separator.
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    const fs::path p(path);
    if (p.is_absolute() || p.has_root_name()) return false;
    // The comparison is per path component, so "a/../b" is refused while a folder named "a..b"
    // passes.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

// Stricter than the folder check: a name is a single component, and ".." is refused anywhere in
// it, so even "a..b.png" fails.
bool safeFileName(std::string_view name) {
    return !name.empty() && name != "." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find("..") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace

// Built during static initialization, so initializers of statics in other source files must not
// read it: their order relative to this one is not fixed.
const std::string StaticVar::turtorialKey =
    joinList(std::vector<std::string>(StaticVar::tutorialEntries, "0"));

int StaticVar::rollCount() {
    const KeyValueStore* store = currentStore();
    const int stored = store ? store->getInt("CountRollSkin") : 0;
    // The largest count whose price fits an int: (2147483647 - 300) / 200 = 10737416, which costs
    // 2147483500. getCostRoll relies on this bound and does no overflow check itself.
    const int most = (INT_MAX - costRoll[0]) / costRollStep[0];
    const int rolls = std::clamp(stored, 0, most);
    if (rolls != stored)
        log::warn("StaticVar: stored roll count " + std::to_string(stored) + " is out of range; using " +
                  std::to_string(rolls));
    return rolls;
}

int StaticVar::getCostRoll() {
    return costRoll[0] + costRollStep[0] * rollCount();
}

std::vector<std::string> StaticVar::getBowSkinUnlock() {
    std::vector<std::string> out;
    const KeyValueStore* store = currentStore();
    const auto text = store ? store->getString("CharacterSkinUnlock") : std::nullopt;
    if (!text || text->empty()) return out;
    // The pieces are views into the local text, so they are copied into strings before it goes
    // away.
    for (std::string_view id : splitList(*text)) out.emplace_back(id);
    return out;
}

// Without a store the owned list is empty, so every index is returned, the first outfit's
// included.
std::vector<int> StaticVar::lockedSkinIndices() {
    const std::vector<std::string> owned = getBowSkinUnlock();
    std::vector<int> locked;
    for (int i = 0; i < static_cast<int>(SkinId.size()); ++i)
        if (std::find(owned.begin(), owned.end(), SkinId[static_cast<std::size_t>(i)]) == owned.end())
            locked.push_back(i);
    return locked;
}

std::string StaticVar::getIndexByIdSkin(std::string_view ID) {
    return folderOf(SkinId, SkinFolder, ID);
}

std::string StaticVar::getIndexByIdSkinEnemy(std::string_view ID) {
    return folderOf(SkinEnemyId, SkinEnemyFolder, ID);
}

void StaticVar::changeSkin(const std::vector<SpriteRenderer*>& listSpriteRenderer, std::string_view ID,
                           bool isEnemy) {
    Resources* resources = currentResources();
    if (!resources) return;
    const std::string folder = skinFolder(ID, isEnemy);
    for (SpriteRenderer* renderer : listSpriteRenderer) {
        if (!renderer) continue;
        // The object's name doubles as the sprite's name within the outfit folder, so renaming a
        // body part in the template changes which sprite it gets.
        if (SpriteRef sprite = resources->loadSprite(folder + "/" + renderer->gameObject().name()))
            renderer->sprite = std::move(sprite);
    }
}

SpriteRef StaticVar::getSpriteById(std::string_view ID, std::string_view nameSprite, bool isEnemy) {
    Resources* resources = currentResources();
    if (!resources) return nullptr;
    return resources->loadSprite(skinFolder(ID, isEnemy) + "/" + std::string(nameSprite));
}

// Walks the running sums until one exceeds the drawn value. With weights {0, 30, 70}, k = 100 and
// a pool value of 12345, v is 45; the sums 0 and 30 do not exceed it, 100 does, so index 2 is
// chosen. An entry of weight 0 leaves the sum unchanged and is passed over by the loop.
int StaticVar::randomNumber(std::span<const int> probabilityEnemy, int k) {
    Mode* mode = Mode::instance;
    if (!mode || mode->randomNumber.empty()) {
        log::error("StaticVar::randomNumber: no Mode pool; choosing index 0");
        return 0;
    }
    if (k <= 0) {
        log::error("StaticVar::randomNumber: modulus " + std::to_string(k) +
                   " is not positive; choosing index 0");
        return 0;
    }
    const int size = static_cast<int>(mode->randomNumber.size());
    // Takes exactly one draw from the world's generator; the early returns above take none, which
    // matters for the sequence of a seeded run.
    const int r = mode->randomNumber[mode->world().random().range(0, size)];
    const int v = r % k;
    long long sum = 0;
    for (std::size_t i = 0; i < probabilityEnemy.size(); ++i) {
        sum += probabilityEnemy[i];
        if (v < sum) return static_cast<int>(i);
    }
    return 0;
}

int StaticVar::sumArray(std::span<const int> arr) {
    // Summed in a wider type so that the total saturates at the int limits instead of overflowing.
    long long sum = 0;
    for (int v : arr) sum += v;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

int StaticVar::getCoinWinLost(bool isWin, int /*level*/) {
    return isWin ? 90 : 30;
}

std::optional<std::string> StaticVar::loadText(std::string_view path) {
    Resources* resources = currentResources();
    if (!resources) return std::nullopt;
    auto text = resources->loadText(path);
    if (!text) log::error("missing text resource \"" + std::string(path) + "\"");
    return text;
}

std::optional<Json> StaticVar::loadTextData(std::string_view path) {
    Resources* resources = currentResources();
    if (!resources) return std::nullopt;
    return resources->loadJson(path);
}

bool StaticVar::SaveFileToDiskCombine(std::string_view data, std::string_view path, std::string_view nameFile,
                                      bool isResources) {
    const std::string what = std::string(path) + "/" + std::string(nameFile);
    // The name may come from an image's file name: it must not lead out of the folder.
    if (!safeFolderPath(path) || !safeFileName(nameFile)) {
        log::error("SaveFileToDiskCombine: refusing to write \"" + what + "\"");
        return false;
    }
    if (!World::hasCurrent()) {
        log::error("SaveFileToDiskCombine: no world is running");
        return false;
    }
    World& world = World::current();
    std::error_code ec;
    fs::path folder;
    if (isResources) {
        if (!world.hasResources()) {
            log::error("SaveFileToDiskCombine: no resource folder");
            return false;
        }
        // The resource source folder is not created: it exists in the project or not at all.
        folder = world.resources().root() / fs::path(path);
        if (!fs::is_directory(folder, ec)) {
            log::error("SaveFileToDiskCombine: no folder " + folder.string());
            return false;
        }
    } else {
        if (!world.hasStore()) {
            log::error("SaveFileToDiskCombine: no user data folder");
            return false;
        }
        folder = world.store().file().parent_path() / fs::path(path);
        // The return value is also false when the folder already exists, so only ec tells a
        // failure.
        fs::create_directories(folder, ec);
        if (ec) {
            log::error("SaveFileToDiskCombine: cannot create " + folder.string() + ": " + ec.message());
            return false;
        }
    }
    const fs::path file = folder / fs::path(nameFile);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Closing flushes the buffered bytes, so the stream is tested only afterwards; that one test
    // also covers a failed open or write.
    out.close();
    if (!out) {
        log::error("SaveFileToDiskCombine: cannot write " + file.string());
        return false;
    }
    return true;
}

}  // namespace dd
