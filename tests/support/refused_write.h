#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace dd::test {

// Makes a save file refuse a write to come, as a disk that fails in the middle of one action would:
// its key-value table takes `allowed` more row writes (an insert, a replacement or a delete each),
// then refuses the next one and every one after it. The count lives in the file, inside the writer's
// own transaction, so a refused write rolls it back with everything else and any later try is refused
// at the same place. Works on a file the game has open, between two of its commits. False with a
// reason on failure.
bool refuseWritesAfter(const std::filesystem::path& store, int allowed, std::string& error);

// Every key the file holds in its last commit, read through a connection of its own: an int as its
// decimal text, a text in single quotes. None (with a reason) when it cannot be read.
std::optional<std::map<std::string, std::string>> committedRows(const std::filesystem::path& store,
                                                                std::string& error);

}  // namespace dd::test
