#pragma once

#include <filesystem>

#include "levels/map_data.h"

namespace dd {

// Reads resources straight from an assets folder the way the resource store resolves them
// (path + ".json", then path + ".txt"). For the designers' tools and tests that work on the
// source tree; the game reads through its resource store.
TextLoader folderTextLoader(std::filesystem::path root);

}  // namespace dd
